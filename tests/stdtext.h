// The engine's texts in QTest's messages: QCOMPARE of two std::string or
// two zt::Strings shows both values on failure, line breaks and other
// characters escaped, as it shows QString. QTest alone prints no value for
// them.
#pragma once
#include <QtTest>
#include <string>

#include "gui/qtext.h"

namespace QTest {

template <>
inline char* toString(const std::string& text) {
  return toPrettyUnicode(zt::qs(text));
}

template <>
inline char* toString(const zt::Strings& texts) {
  QByteArray shown = "{";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) shown += ", ";
    char* one = toString(texts[i]);
    shown += one;
    delete[] one;
  }
  shown += "}";
  return qstrdup(shown.constData());
}

}  // namespace QTest
