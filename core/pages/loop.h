#pragma once
// The pieces every loop tag shares, whatever page composes it: the loop's
// record variable, the attribute clauses, the page-or-limit rule, the sort
// orders and the paging tag with its warning.
#include <string>
#include <string_view>

#include "core/pagetable.h"

namespace zt {

// The name field tags use for the loop's record: the variable box's text,
// or "v" when it is empty.
std::string_view loopVariable(const std::string& var);
// A field tag inside a loop: before + loopVariable(var) + after.
std::string loopField(const std::string& var, std::string_view before, std::string_view after);

// " key=\"value\"" when the value is filled in (blanks count), else nothing.
std::string clause(std::string_view key, const std::string& value);

// The count of a loop: with a paging identifier a page clause
// (" page=\"id,count\""), without one a limit clause; without a count
// neither.
std::string countClause(const std::string& count, const std::string& pagingId);

// The sort-order lists: index 0 is the default order and adds nothing.
enum Order { kDefaultOrder = 0, kIdDesc = 1, kIdAsc = 2, kTimeDesc = 3, kTimeAsc = 4 };
std::string_view orderClause(int order);
extern const Strings kOrderItems;  // "默认", "ID倒序", "ID正序", "时间倒序", "时间正序"

// The paging variable "{$identifier}" and the warning shown when the
// identifier is missing.
std::string pagingTag(const std::string& pagingId);
extern const std::string kNoPagingId;

// Whether a handler's publishing reports "    复制成功" in the status bar.
enum class Status { Kept, Reported };

// The "分页代码" control of a loop whose paging identifier stands in the
// input idBox: publishes pagingTag of it; without an identifier, warns
// kNoPagingId, sending the user to idBox, and copies the output box again
// as it stands.
Handler pagingCode(const std::string& idBox, Status status);

}  // namespace zt
