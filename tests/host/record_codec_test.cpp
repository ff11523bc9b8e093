/*
 * Tests RequestRecord in both directions against an independent reading of the layout. Records
 * filled through the setters are turned into raw bytes by BytesOf and inspected with the testhost
 * readers, while records built by testhost::Command are read back through the getters. A setter
 * and getter that agreed on a wrong offset would therefore still fail here.
 */
#include "command.hpp"

#include <gtest/gtest.h>
#include <keyword/record_codec.hpp>

namespace {

using keyword::RequestRecord;
using testhost::RequestBytes;

RequestBytes BytesOf(const RequestRecord& r) {
    RequestBytes bytes;
    std::copy(r.bytes(), r.bytes() + KW_REQ_SIZE, bytes.begin());
    return bytes;
}

// The member pointers let one test body drive a setter and its getter for several fields. The
// width counts the terminating zero, so a width of 21 holds at most 20 characters.
struct TextField {
    const char* name;
    RequestRecord& (RequestRecord::*set)(std::string_view);
    std::string (RequestRecord::*get)() const;
    size_t offset;
    size_t width;
    friend void PrintTo(const TextField& field, std::ostream* os) { *os << field.name; }
};

class RequestTextFields : public testing::TestWithParam<TextField> {};

TEST_P(RequestTextFields, TextsAreCutToTheirFieldAndStayTerminated) {
    const TextField& field = GetParam();
    // For a width of 13 the lengths are 0, 11, 12, 13 and 150: 12 is the longest text that fits
    // and 13 the first to be cut. 150 is longer than the widest field listed below.
    for (size_t length : {size_t{0}, field.width - 2, field.width - 1, field.width, size_t{150}}) {
        RequestRecord request;
        std::string text(length, 'x');
        (request.*field.set)(text);
        RequestBytes bytes = BytesOf(request);
        EXPECT_EQ(testhost::TextAt(bytes, field.offset, field.width),
                  text.substr(0, field.width - 1))
            << field.name << " " << length;
        // The zero must follow the kept text directly: in a field of 21, 19 characters put it at
        // offset 19 and 150 characters at offset 20.
        EXPECT_EQ(bytes[field.offset + std::min(length, field.width - 1)], 0);
        EXPECT_EQ((request.*field.get)(), text.substr(0, field.width - 1)) << field.name;
        // Nothing spills into the fields around it.
        for (size_t i = 0; i < KW_REQ_SIZE; ++i) {
            // This works because a new record is expected to be zero throughout and a single
            // setter was called.
            if (i < field.offset || i >= field.offset + field.width) {
                EXPECT_EQ(bytes[i], 0) << field.name << " offset " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, RequestTextFields,
                         testing::Values(TextField{"Text1", &RequestRecord::set_text1,
                                                   &RequestRecord::text1, KW_REQ_TEXT1, 21},
                                         TextField{"Text2", &RequestRecord::set_text2,
                                                   &RequestRecord::text2, KW_REQ_TEXT2, 21},
                                         TextField{"FileName", &RequestRecord::set_file_name,
                                                   &RequestRecord::file_name, KW_REQ_FILENAME, 13},
                                         TextField{"Text", &RequestRecord::set_text,
                                                   &RequestRecord::text, KW_REQ_TEXT, 101}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RequestRecord, NumbersLandLittleEndianAtTheirOffsets) {
    RequestRecord request;
    request.set_code(6);
    request.set_value(-2);
    request.set_id(0x01020304);
    request.set_number(-5);
    request.set_price(77);
    request.set_free(1);
    request.set_extra(0x7fffffff);
    RequestBytes bytes = BytesOf(request);
    // Offsets are written out as numbers here, so a changed layout constant cannot move the
    // expectation along with the code.
    EXPECT_EQ(bytes[0], 6);
    EXPECT_EQ(testhost::Int16At(bytes, 1), -2);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 0); // reserved
    // The id 0x01020304 is stored as 04 03 02 01, so its first and last bytes settle the byte
    // order.
    EXPECT_EQ(bytes[5], 0x04);
    EXPECT_EQ(bytes[8], 0x01);
    EXPECT_EQ(testhost::Int32At(bytes, 51), -5);
    EXPECT_EQ(testhost::Int32At(bytes, 169), 77);
    EXPECT_EQ(bytes[173], 1);
    EXPECT_EQ(testhost::Int32At(bytes, 174), 0x7fffffff);
}

TEST(RequestRecord, ACommandIsReadAtItsOffsetsAndItsTextOnlyToTheFieldEnd) {
    testhost::Command command(KW_CMD_START_SEARCH);
    // 101 characters fill the text field and leave no zero in it, so a reader that searched for
    // one without a bound would run on into the fields behind.
    command.Value(4).Flag(1).Id(-1).Number(7).Price(12).Extra(99).Text(std::string(101, 'z'));
    RequestRecord read = RequestRecord::copy_of(command.Bytes());
    EXPECT_EQ(read.code(), KW_CMD_START_SEARCH);
    EXPECT_EQ(read.value(), 4);
    EXPECT_EQ(read.flag(), 1);
    EXPECT_EQ(read.id(), -1);
    EXPECT_EQ(read.number(), 7);
    EXPECT_EQ(read.price(), 12);
    EXPECT_EQ(read.extra(), 99);
    EXPECT_EQ(read.text(), std::string(101, 'z')); // unterminated: the whole field, no further
}

TEST(RequestRecord, ACopyTakesAtMostTheRecordOfWhatTheSenderGave) {
    testhost::Command command(KW_CMD_SHOW_FILE);
    command.Id(42).Extra(7);
    EXPECT_EQ(RequestRecord::copy_of(command.Bytes(), KW_REQ_SIZE).extra(), 7);
    // The given length ends just before the extra field: the id is copied, while extra stays zero
    // although the sender's record holds 7.
    RequestRecord shorter = RequestRecord::copy_of(command.Bytes(), KW_REQ_EXTRA);
    EXPECT_EQ(shorter.id(), 42);
    EXPECT_EQ(shorter.extra(), 0);
    // A null source gives an empty record, even with a full length.
    EXPECT_EQ(RequestRecord::copy_of(nullptr, KW_REQ_SIZE).code(), 0);
}

} // namespace
