/*
 * Decides whether a download-flag expression means to the plug-in what it says. expression_fault
 * does the cheap checks on the raw text, drops the blanks and has Reader build a tree of Nodes;
 * plugin_agrees then compares that tree's value with the plug-in's evaluator for a set of made-up
 * callers. A grammar error travels as a Fault from Reader to expression_fault, which returns its
 * reason as text, and check_expression turns that text into a BoardError.
 */
#include "text/expression_check.hpp"

#include "errors/board_error.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <rules/dl_flag.hpp>
#include <set>
#include <vector>

namespace board {
namespace {

constexpr size_t expression_width = 255;

// A term has no operands, all and any have exactly two, negation one. Reader::group enforces the
// counts, and value_of indexes the operands relying on them.
struct Node {
    enum class Kind { term, all, any, negation };
    Kind kind = Kind::term;
    std::string term; // upper-cased
    std::vector<Node> operands;
};

struct Fault {
    std::string reason;
};

// The cast to unsigned char matters: toupper is undefined for the negative values that bytes from
// 0x80 up can have as char.
std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

// Reads the squeezed text by the grammar the evaluator reduces:
// a term, or "~" AND|OR "(" expression "," expression ")", or
// "~" NOT "(" expression ")".
class Reader {
  public:
    // Keeps a view only, so the squeezed text must outlive the Reader; the Nodes hold copies of
    // their terms.
    explicit Reader(std::string_view text) : text_(text) {}

    // An expression can end before the text does: "~NOT(A)~NOT(B)" leaves "~NOT(B)" and "~NOT(A))"
    // leaves ")". The first is told apart by its "~", so that the sysop is advised to join the
    // two.
    Node whole() {
        Node node = expression();
        if (pos_ < text_.size()) {
            std::string rest(text_.substr(pos_));
            if (rest.find('~') != std::string::npos) {
                fail("two expressions stand side by side; join them with ~AND or ~OR");
            }
            fail("\"" + rest + "\" after the last \")\" is ignored by the search");
        }
        return node;
    }

  private:
    [[noreturn]] void fail(const std::string& reason) const { throw Fault{reason}; }

    bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    // Reads one term or group from pos_ and leaves pos_ on the character after it, which the
    // caller must judge. An empty operand is refused: in "~AND(A,)" the message names character 8,
    // counted without blanks.
    Node expression() {
        if (at('~')) {
            return group();
        }
        size_t end = text_.find_first_of("(),~", pos_);
        end = end == std::string_view::npos ? text_.size() : end;
        if (end == pos_) {
            fail(pos_ < text_.size() && text_[pos_] == '('
                     ? "a \"(\" must follow ~AND, ~OR or ~NOT"
                     : "an operand is missing at character " + std::to_string(pos_ + 1));
        }
        if (end < text_.size() && text_[end] == '~') {
            fail("\"~\" starts an operator and cannot stand inside a term");
        }
        if (end < text_.size() && text_[end] == '(') {
            fail("\"" + std::string(text_.substr(pos_, end - pos_)) +
                 "(\": an operator starts with \"~\"");
        }
        Node node;
        node.term = upper(text_.substr(pos_, end - pos_));
        pos_ = end;
        return node;
    }

    // Expects pos_ on the "~" and takes everything up to the next "(" as the operator's name, in
    // any case. Operands are read through expression(), so groups nest; the 255-character limit on
    // the text bounds the depth.
    Node group() {
        size_t open = text_.find('(', pos_);
        if (open == std::string_view::npos) {
            fail("\"~\" must be followed by AND, OR or NOT and \"(\"");
        }
        std::string name = upper(text_.substr(pos_ + 1, open - pos_ - 1));
        Node node;
        size_t wanted = 2;
        if (name == "AND") {
            node.kind = Node::Kind::all;
        } else if (name == "OR") {
            node.kind = Node::Kind::any;
        } else if (name == "NOT") {
            node.kind = Node::Kind::negation;
            wanted = 1;
        } else {
            fail("~" + name + " is no operator; the operators are ~AND, ~OR and ~NOT");
        }
        pos_ = open + 1;
        node.operands.push_back(expression());
        while (at(',')) {
            ++pos_;
            node.operands.push_back(expression());
        }
        // Counted before the ")" is looked for, so "~AND(A" is reported as having one operand
        // rather than as unclosed.
        if (node.operands.size() != wanted) {
            fail("~" + name + " takes " + (wanted == 1 ? "one operand" : "two operands") +
                 ", not " + std::to_string(node.operands.size()));
        }
        if (!at(')')) {
            fail("the \"(\" of ~" + name + " has no \")\"");
        }
        ++pos_;
        return node;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// Terms were upper-cased by Reader, so "member" and "MEMBER" count as one and are met or missed
// together.
void collect_terms(const Node& node, std::set<std::string>& terms) {
    if (node.kind == Node::Kind::term) {
        terms.insert(node.term);
    }
    for (const Node& operand : node.operands) {
        collect_terms(operand, terms);
    }
}

// Computes the value the expression should have for a caller, with meets answering for each term.
bool value_of(const Node& node, const std::function<bool(const std::string&)>& meets) {
    switch (node.kind) {
    case Node::Kind::term:
        return meets(node.term);
    case Node::Kind::all:
        return value_of(node.operands[0], meets) && value_of(node.operands[1], meets);
    case Node::Kind::any:
        return value_of(node.operands[0], meets) || value_of(node.operands[1], meets);
    case Node::Kind::negation:
        return !value_of(node.operands[0], meets);
    }
    return false;
}

// The callers to try: every mix of terms for a few terms, else none, all
// and each term alone met or alone missed.
std::vector<std::set<std::string>> trial_callers(const std::set<std::string>& terms) {
    std::vector<std::string> list(terms.begin(), terms.end());
    std::vector<std::set<std::string>> callers;
    // Ten terms give 1024 callers and each further one would double that; eleven terms take the
    // short list below, 2 + 2 * 11 = 24 callers.
    if (list.size() <= 10) {
        for (size_t mask = 0; mask < (size_t(1) << list.size()); ++mask) {
            std::set<std::string>& met = callers.emplace_back();
            for (size_t i = 0; i < list.size(); ++i) {
                // Bit i of the mask says whether term i is met: for A, B and C, mask 5 is the
                // caller who meets A and C.
                if (mask & (size_t(1) << i)) {
                    met.insert(list[i]);
                }
            }
        }
        return callers;
    }
    callers.push_back({});
    callers.push_back(terms);
    for (const std::string& term : list) {
        callers.push_back({term});
        std::set<std::string> others = terms;
        others.erase(term);
        callers.push_back(others);
    }
    return callers;
}

// The plug-in's own evaluator, run for trial callers, must agree with the
// reading above; it does not when the text it rewrites outgrows 255
// characters.
bool plugin_agrees(std::string_view expression, const Node& node) {
    std::set<std::string> terms;
    collect_terms(node, terms);
    for (const std::set<std::string>& met : trial_callers(terms)) {
        auto meets = [&met](const std::string& term) { return met.count(upper(term)) > 0; };
        // The evaluator gets the expression as the sysop typed it, blanks included, because that
        // is the text to be judged. Terms it asks for are upper-cased in meets to match the
        // collected ones.
        bool plugin = keyword::rules::EvalDLFlag(
            expression, [&meets](std::string_view term) { return meets(std::string(term)); });
        if (plugin != value_of(node, meets)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> expression_fault(std::string_view expression) {
    // Blanks count towards the limit, since this comes before they are dropped.
    if (expression.size() > expression_width) {
        return "an expression has at most 255 characters, this one " +
               std::to_string(expression.size());
    }
    if (std::any_of(expression.begin(), expression.end(),
                    [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; })) {
        return std::string("an expression may not hold a tab or another control character");
    }
    // Only spaces go; tabs were refused above. An expression of nothing but spaces then passes as
    // empty.
    std::string squeezed;
    std::copy_if(expression.begin(), expression.end(), std::back_inserter(squeezed),
                 [](char c) { return c != ' '; });
    if (squeezed.empty()) {
        return std::nullopt;
    }
    // Caught here because Reader would take "A,B" as the term A and complain about text after a
    // last ")" that is not there.
    if (squeezed.find_first_of("(~") == std::string::npos &&
        squeezed.find_first_of("),") != std::string::npos) {
        return std::string("a lone term cannot hold \",\" or \")\"; operands stand inside "
                           "~AND(...), ~OR(...) or ~NOT(...)");
    }
    try {
        Node node = Reader(squeezed).whole();
        // Reached only when the grammar holds. A one-letter term grows when "-1" replaces it, so
        // an expression within the limit can still outgrow it.
        if (!plugin_agrees(expression, node)) {
            return std::string("the search cannot read it whole: once each term is replaced by "
                               "-1 or 0 it is longer than 255 characters; use fewer or longer "
                               "terms");
        }
    } catch (const Fault& fault) {
        return fault.reason;
    }
    return std::nullopt;
}

void check_expression(std::string_view what, std::string_view expression) {
    if (auto fault = expression_fault(expression)) {
        throw BoardError(std::string(what) + " \"" + std::string(expression) +
                         "\" is refused: " + *fault);
    }
}

// Unlike an expression, a term may not be empty. The four marks are refused because Reader ends a
// term at them, so a term holding one could not be named in an expression.
void check_term(std::string_view term) {
    bool plain = !term.empty() && term.size() <= expression_width &&
                 std::none_of(term.begin(), term.end(), [](char c) {
                     return c == ' ' || std::iscntrl(static_cast<unsigned char>(c)) != 0 ||
                            std::string_view("(),~").find(c) != std::string_view::npos;
                 });
    if (!plain) {
        throw BoardError("a term is a word of 1 to 255 characters without blanks, \"(\", \")\", "
                         "\",\" or \"~\", as MEMBER; not \"" +
                         std::string(term) + "\"");
    }
}

} // namespace board
