/*
 * Checks the request record byte by byte in both directions: the setters of THostRequest fill a
 * block whose bytes are compared at fixed offsets, and a block built by the test's Command is read
 * back through the getters. One parameterised test covers the text fields, each described by its
 * setter, offset and width.
 */
#include "command.hpp"
#include "host/host_request.hpp"

#include <gtest/gtest.h>

namespace {

using keyword::THostRequest;
using testhost::RequestBytes;

RequestBytes BytesOf(const THostRequest& r) {
    RequestBytes bytes;
    std::copy(r.Bytes(), r.Bytes() + KW_REQ_SIZE, bytes.begin());
    return bytes;
}

// The width counts the terminating zero, so a field of 21 holds at most 20 characters.
struct TextField {
    const char* name;
    void (THostRequest::*set)(std::string_view);
    size_t offset;
    size_t width;
    // Lets the test library print a parameter by its name.
    friend void PrintTo(const TextField& field, std::ostream* os) { *os << field.name; }
};

class RequestTextFields : public testing::TestWithParam<TextField> {};

TEST_P(RequestTextFields, TextsAreCutToTheirFieldAndStayTerminated) {
    const TextField& field = GetParam();
    // Lengths on both sides of the limit: with a width of 21, texts of 19 and 20 stay whole, while
    // 21 and 150 are cut to 20.
    for (size_t length : {size_t{0}, field.width - 2, field.width - 1, field.width, size_t{150}}) {
        THostRequest request;
        std::string text(length, 'x');
        (request.*field.set)(text);
        RequestBytes bytes = BytesOf(request);
        EXPECT_EQ(testhost::TextAt(bytes, field.offset, field.width),
                  text.substr(0, field.width - 1))
            << field.name << " " << length;
        // The zero stands right after the text, or in the field's last byte when the text was cut.
        EXPECT_EQ(bytes[field.offset + std::min(length, field.width - 1)], 0);
        // Nothing spills into the fields around it.
        for (size_t i = 0; i < KW_REQ_SIZE; ++i) {
            if (i < field.offset || i >= field.offset + field.width) {
                EXPECT_EQ(bytes[i], 0) << field.name << " offset " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RequestTextFields,
    testing::Values(TextField{"Text1", &THostRequest::SetText1, KW_REQ_TEXT1, 21},
                    TextField{"Text2", &THostRequest::SetText2, KW_REQ_TEXT2, 21},
                    TextField{"FileName", &THostRequest::SetFileName, KW_REQ_FILENAME, 13},
                    TextField{"Text", &THostRequest::SetText, KW_REQ_TEXT, 101}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestRecord, NumbersLandLittleEndianAtTheirOffsets) {
    THostRequest request;
    request.SetCode(6);
    request.SetValue(-2);
    // The lowest byte comes first: 0x04 lands at offset 5 and 0x01 at offset 8.
    request.SetId(0x01020304);
    request.SetNumber(-5);
    request.SetPrice(77);
    request.SetFree(1);
    request.SetExtra(0x7fffffff);
    RequestBytes bytes = BytesOf(request);
    EXPECT_EQ(bytes[0], 6);
    EXPECT_EQ(testhost::Int16At(bytes, 1), -2);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 0); // reserved
    EXPECT_EQ(bytes[5], 0x04);
    EXPECT_EQ(bytes[8], 0x01);
    EXPECT_EQ(testhost::Int32At(bytes, 51), -5);
    EXPECT_EQ(testhost::Int32At(bytes, 169), 77);
    EXPECT_EQ(bytes[173], 1);
    // The last field fills offsets 174 to 177 and so ends the record of 178 bytes.
    EXPECT_EQ(testhost::Int32At(bytes, 174), 0x7fffffff);
}

TEST(RequestRecord, ACommandIsReadAtItsOffsetsAndItsTextOnlyToTheFieldEnd) {
    testhost::Command command(KW_CMD_START_SEARCH);
    // The 101 characters fill the text field to its last byte, and the price follows directly with
    // a first byte of 12. A read that ran on to the next zero would take that byte into the text.
    command.Value(4).Flag(1).Id(-1).Number(7).Price(12).Extra(99).Text(std::string(101, 'z'));
    THostRequest read = THostRequest::FromBlock(command.Bytes());
    EXPECT_EQ(read.Code(), KW_CMD_START_SEARCH);
    EXPECT_EQ(read.Value(), 4);
    EXPECT_EQ(read.Flag(), 1);
    EXPECT_EQ(read.Id(), -1);
    EXPECT_EQ(read.Number(), 7);
    EXPECT_EQ(read.Price(), 12);
    EXPECT_EQ(read.Extra(), 99);
    EXPECT_EQ(read.Text(), std::string(101, 'z')); // unterminated: the whole field, no further
}

} // namespace
