/*
 * Reads a tag file whole, parses its pairs in file order and then indexes them by id. A missing
 * file gives an empty list without an error, while other faults come back as a message in the
 * result.
 */
#include "tag_list_read.hpp"

#include "caller_messages.hpp"
#include "files/integer_text.hpp"
#include "files/tag_status.hpp"
#include "regular_file.hpp"

namespace lorimax {

TagListRead ReadTagList(const std::filesystem::path& tagFile) {
    TagListRead list;
    const FileRead read = ReadRegularFile(tagFile, kMaxTagFileBytes);
    if (read.fault == FileFault::Missing) {
        return list;
    }
    if (read.fault) {
        list.error =
            SavingOffText(FileFaultText(FileRole::Tags, tagFile, *read.fault, read.errorNumber));
        return list;
    }
    offline::TagFileReader reader(read.bytes.View(), read.bytes.failed,
                                  offline::LineEnds::LineFeedWhenNoCarriageReturn);
    offline::TagPair pair;
    while (reader.Next(pair)) {
        if (offline::TagStatusText(pair.status).empty()) {
            const auto line = reader.StatusLine();
            // The size before push_back is the index this pair is about to get, so the first
            // pair's text is kept under 0.
            list.ownTexts.emplace(list.pairs.size(),
                                  line ? std::string(*line) : offline::IntegerText(pair.status));
        }
        list.pairs.push_back(pair);
    }
    if (!list.pairs.empty()) {
        list.byId.emplace(list.pairs);
    }
    if (reader.Failed()) {
        list.error = SavingOffText(TagFileReadText(tagFile));
    }
    return list;
}

} // namespace lorimax
