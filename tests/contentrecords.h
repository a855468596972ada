// The texts the content page gives for the fields of its record, shared by
// the composer test and the widget test of that page.
#pragma once
#include <QStringList>

// The five record fields for one record name ("article", "product",
// "channel"): title, publication date, body, summary, hit counter.
inline QStringList recordTags(const QString& r) {
  return {
      "{$" + r + "['title']}",
      "{fun date('Y-m-d',$" + r + "['addtime'])}",
      "{$" + r + "['body']}",
      "{$" + r + "['description']}",
      "<script src=\"{$GLOBALS['WWW']}index.php?c=" + r + "&a=hits&id={$" + r +
          "['id']}\" type=\"text/javascript\"></script>",
  };
}
