/*
 * Turns recorded events into text lines that a test can compare. Trace walks the events in order
 * and picks a format by kind, handing requests to Describe, which decodes the fixed-offset fields
 * that matter for each request code. Mark and TraceSince narrow this to the events added after a
 * chosen point in the shared TestHost.
 */
#include "trace.hpp"

#include "command.hpp"

namespace testhost {
namespace {

std::string Field(const RequestBytes& r, size_t offset, size_t width) {
    return TextAt(r, offset, width);
}

std::string Describe(const RequestBytes& r) {
    // The code is a single byte, and to_string prints it as a number, not a character: code 6
    // starts the line with "rq6".
    std::string line = "rq" + std::to_string(r[KW_REQ_CODE]);
    auto add = [&line](const std::string& piece) { line += " " + piece; };
    auto number = [&r](size_t offset) { return std::to_string(Int32At(r, offset)); };
    // Read up front because several layouts end with it. The details-end and tagged-status cases
    // leave it out of their lines.
    std::string text = Field(r, KW_REQ_TEXT, KW_REQ_TEXT_LEN);
    switch (r[KW_REQ_CODE]) {
    case KW_RQ_FILE_FOUND:
        add("id=" + number(KW_REQ_ID));
        add("ul=" + Field(r, KW_REQ_TEXT1, KW_REQ_TEXT1_LEN));
        add("fd=" + Field(r, KW_REQ_TEXT2, KW_REQ_TEXT2_LEN));
        add("size=" + number(KW_REQ_NUMBER));
        add("name=" + Field(r, KW_REQ_FILENAME, KW_REQ_FILENAME_LEN));
        add("price=" + number(KW_REQ_PRICE));
        add("free=" + std::to_string(r[KW_REQ_FREE]));
        add(text);
        break;
    case KW_RQ_CONF_ENTRY:
        add("id=" + number(KW_REQ_ID));
        add(text);
        break;
    case KW_RQ_SEARCH_HEADER:
        add("text1=" + Field(r, KW_REQ_TEXT1, KW_REQ_TEXT1_LEN));
        add("days=" + number(KW_REQ_NUMBER));
        add(text);
        break;
    case KW_RQ_START_TAGGED:
        add("text1=" + Field(r, KW_REQ_TEXT1, KW_REQ_TEXT1_LEN));
        add(text);
        break;
    // Both details requests print the same fields, so only the code at the start of the line tells
    // them apart.
    case KW_RQ_DETAILS_MAIN:
    case KW_RQ_DETAILS_DATES:
        add("value=" + std::to_string(Int16At(r, KW_REQ_VALUE)));
        add("text1=" + Field(r, KW_REQ_TEXT1, KW_REQ_TEXT1_LEN));
        add("text2=" + Field(r, KW_REQ_TEXT2, KW_REQ_TEXT2_LEN));
        add("size=" + number(KW_REQ_NUMBER));
        add("name=" + Field(r, KW_REQ_FILENAME, KW_REQ_FILENAME_LEN));
        add("price=" + number(KW_REQ_PRICE));
        add("free=" + std::to_string(r[KW_REQ_FREE]));
        add("extra=" + number(KW_REQ_EXTRA));
        add(text);
        break;
    case KW_RQ_DETAILS_END:
        add("id=" + number(KW_REQ_ID));
        break;
    case KW_RQ_TAGGED_STATUS:
        add("status=" + std::to_string(Int16At(r, KW_REQ_VALUE)));
        add("id=" + number(KW_REQ_ID));
        break;
    default:
        // Skipping an empty text keeps a bare request at just "rq" and its code, with no trailing
        // space to match in a test.
        if (!text.empty()) {
            add(text);
        }
    }
    return line;
}

} // namespace

std::vector<std::string> Trace(const std::vector<Event>& events) {
    std::vector<std::string> lines;
    for (const Event& e : events) {
        switch (e.kind) {
        case Event::Kind::Request:
            lines.push_back(Describe(e.request));
            break;
        case Event::Kind::Query:
            // A dash marks a part the plug-in passed as null, so a query without a filter reads "q
            // File ID -". An empty string prints as nothing between the spaces.
            lines.push_back("q " + e.query.table + " " + e.query.fields.value_or("-") + " " +
                            e.query.filter.value_or("-"));
            break;
        case Event::Kind::Term:
            lines.push_back("t " + e.term);
            break;
        case Event::Kind::Download:
            lines.push_back("dl " + std::to_string(e.id));
            break;
        case Event::Kind::Forward:
            lines.push_back("fw " + std::to_string(e.id));
            break;
        case Event::Kind::Service:
            break;
        }
    }
    return lines;
}

// Counts raw events, including the service calls that Trace omits, so a mark is not a line number:
// after 12 events, 5 of them service calls, it is 12 and not 7.
size_t Mark() {
    return TestHost::Get().events.size();
}

// The mark must not exceed the current event count, so one taken before TestHost::Reset cannot be
// used after it. A mark equal to the count gives an empty trace.
std::vector<std::string> TraceSince(size_t mark) {
    const auto& events = TestHost::Get().events;
    return Trace(
        std::vector<Event>(events.begin() + static_cast<std::ptrdiff_t>(mark), events.end()));
}

} // namespace testhost
