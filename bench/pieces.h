#pragma once
// Pieces of templates made of the generators' own texts, for the benchmarks
// that set them into pages: every text that checks clean where it belongs
// (alone, or a loop with its fields and end tag, or a field inside a loop of
// its page), and faults made from the same texts.
#include <string>
#include <vector>

namespace zt::bench {

// A piece that checks clean: a text alone, or a block whose inside may hold more.
struct Unit {
  std::string open;   // the block's opening text; empty for a text alone
  std::string body;   // the text alone, or what stands inside the block
  std::string close;  // the end tag
  std::string whole() const { return open + body + close; }
};

struct Pieces {
  std::vector<Unit> head;    // style sheets, scripts, meta tags
  std::vector<Unit> body;    // everything else that checks clean alone
  std::vector<Unit> blocks;  // loops with their fields and end tags
};

// Every generator's text over the inputs as a window starts and over a
// second set of valid inputs, made into pieces.
Pieces generatorPieces();

// One fault made from a block: 0 leaves it open, 1 is its end tag alone, 2
// misspells its table, 3 breaks a quote, 4 takes the brace that ends its
// opening tag; 5, and any the block cannot take, an include that is not there.
std::string faultOf(const Unit& u, int kind);

// A style sheet and a script with braces of their own, for pages' heads.
extern const char kCss[];
extern const char kScript[];

}  // namespace zt::bench
