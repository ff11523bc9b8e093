#include "db/search_index.hpp"

#include <array>
#include <keyword/keyword.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace board {
namespace {

// A byte as the plug-in compares it: a to z as A to Z, the rest as it is.
uint32_t folded(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte;
}

// A short text's token in FileShortSearch: a byte as two hexadecimal digits,
// a pair of bytes as four, so that the two never meet.
void append_short_token(uint32_t code, std::string& tokens) {
    constexpr char digits[] = "0123456789abcdef";
    for (int shift = code > 0xFF ? 12 : 4; shift >= 0; shift -= 4) {
        tokens += digits[(code >> shift) & 0xF];
    }
}

constexpr std::array<const char*, 5> index_parts = {
    "FileSearch", "FileShortSearch", "FileSearchAdded", "FileSearchRemoved", "FileSearchChanged"};
constexpr const char* upload_index = "FileByUpload";

// A record's text as the plug-in reads it: up to its first zero byte, and no
// longer than its field holds (0: a text of any length).
std::string_view as_in_record(std::string_view text, size_t width) {
    text = text.substr(0, text.find('\0'));
    return width == 0 ? text : text.substr(0, width - 1);
}

// The base name the plug-in searches: the part after the last backslash or
// colon of the name in the record.
std::string_view searched_name(std::string_view name) {
    name = as_in_record(name, KW_FILE_NAME_LEN);
    size_t cut = name.find_last_of("\\:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

template <std::string_view (*Searched)(std::string_view)>
void search_function(sqlite3_context* context, int, sqlite3_value** values) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    auto length = static_cast<size_t>(sqlite3_value_bytes(values[0]));
    std::string mapped = index_characters(Searched(std::string_view(text ? text : "", length)));
    sqlite3_result_text(context, mapped.data(), static_cast<int>(mapped.size()), SQLITE_TRANSIENT);
}

std::string_view searched_title(std::string_view title) {
    return as_in_record(title, KW_FILE_TITLE_LEN);
}

std::string_view searched_description(std::string_view description) {
    return as_in_record(description, 0);
}

// What short_texts() makes of a file's three texts: the token of each byte
// and each pair of bytes side by side in one of them, once each. Its marks
// and buffers are kept from file to file (one for each connection, which
// calls it on one thread at a time).
class ShortTexts {
  public:
    std::string_view tokens_of(std::string_view name, std::string_view title,
                               std::string_view description) {
        tokens_.clear();
        add(name);
        add(title);
        add(description);
        for (uint32_t code : codes_) {
            seen_[code >> 6] &= ~(uint64_t{1} << (code & 63));
        }
        codes_.clear();
        return tokens_;
    }

  private:
    void add(std::string_view text) {
        uint32_t before = 0;
        for (size_t at = 0; at < text.size(); ++at) {
            uint32_t byte = folded(text[at]);
            note(byte);
            if (at > 0) {
                note(0x10000 | before << 8 | byte);
            }
            before = byte;
        }
    }

    void note(uint32_t code) {
        uint64_t bit = uint64_t{1} << (code & 63);
        uint64_t& word = seen_[code >> 6];
        if ((word & bit) == 0) {
            word |= bit;
            codes_.push_back(code);
            append_short_token(code, tokens_);
            tokens_ += ' ';
        }
    }

    // One bit for each byte and each pair of bytes.
    std::vector<uint64_t> seen_ = std::vector<uint64_t>(0x20000 / 64);
    std::vector<uint32_t> codes_;
    std::string tokens_;
};

void short_texts_function(sqlite3_context* context, int, sqlite3_value** values) {
    auto text_of = [values](int i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[i]));
        return std::string_view(text ? text : "",
                                static_cast<size_t>(sqlite3_value_bytes(values[i])));
    };
    auto* texts = static_cast<ShortTexts*>(sqlite3_user_data(context));
    std::string_view tokens = texts->tokens_of(
        searched_name(text_of(0)), searched_title(text_of(1)), searched_description(text_of(2)));
    sqlite3_result_text(context, tokens.data(), static_cast<int>(tokens.size()), SQLITE_TRANSIENT);
}

bool exists(Database& db, const char* name) {
    Statement s = db.prepare("SELECT 1 FROM sqlite_schema WHERE name = ?1");
    s.bind(1, name);
    return s.step();
}

} // namespace

// Only the trigrams of each file are kept, not where they lie (detail=none):
// a file with every trigram of a text can hold it, and the plug-in decides.
// The index is a fifth of the size of one with places, and as quick.
//
// Texts of one and two bytes have no trigram: FileShortSearch holds, as
// tokens, each byte and each pair of bytes side by side in one of a file's
// three texts (short_texts()), so that what it finds for them is exactly
// what the plug-in will match.
//
// An entry's rowid is the file's library and ID (index_key()), so that what
// the index finds needs no look-up in the File table.
//
// The files already there go in with 64 MiB for each table's buffer, not the
// usual 1 MiB: fewer and larger parts of the index to merge.
//
// What is there of an index already goes first: a part missing would leave
// the rest behind the File table.
const char* const search_index_tables = R"sql(
DROP TRIGGER IF EXISTS FileSearchAdded;
DROP TRIGGER IF EXISTS FileSearchRemoved;
DROP TRIGGER IF EXISTS FileSearchChanged;
DROP TABLE IF EXISTS FileSearch;
DROP TABLE IF EXISTS FileShortSearch;
CREATE VIRTUAL TABLE FileSearch USING fts5(
  Name, Title, Description,
  content='', columnsize=0, detail=none, tokenize='trigram case_sensitive 1');
CREATE VIRTUAL TABLE FileShortSearch USING fts5(
  Texts, content='', columnsize=0, detail=none, tokenize='ascii');
CREATE TRIGGER FileSearchAdded AFTER INSERT ON File BEGIN
  INSERT INTO FileSearch (rowid, Name, Title, Description)
  VALUES (new.LibID * 4294967296 + (new.ID & 4294967295), searched_name(new.Name),
          searched_title(new.Title), searched_description(new.Description));
  INSERT INTO FileShortSearch (rowid, Texts)
  VALUES (new.LibID * 4294967296 + (new.ID & 4294967295),
          short_texts(new.Name, new.Title, new.Description));
END;
CREATE TRIGGER FileSearchRemoved AFTER DELETE ON File BEGIN
  INSERT INTO FileSearch (FileSearch, rowid, Name, Title, Description)
  VALUES ('delete', old.LibID * 4294967296 + (old.ID & 4294967295), searched_name(old.Name),
          searched_title(old.Title), searched_description(old.Description));
  INSERT INTO FileShortSearch (FileShortSearch, rowid, Texts)
  VALUES ('delete', old.LibID * 4294967296 + (old.ID & 4294967295),
          short_texts(old.Name, old.Title, old.Description));
END;
CREATE TRIGGER FileSearchChanged
AFTER UPDATE OF ID, LibID, Name, Title, Description ON File BEGIN
  INSERT INTO FileSearch (FileSearch, rowid, Name, Title, Description)
  VALUES ('delete', old.LibID * 4294967296 + (old.ID & 4294967295), searched_name(old.Name),
          searched_title(old.Title), searched_description(old.Description));
  INSERT INTO FileSearch (rowid, Name, Title, Description)
  VALUES (new.LibID * 4294967296 + (new.ID & 4294967295), searched_name(new.Name),
          searched_title(new.Title), searched_description(new.Description));
  INSERT INTO FileShortSearch (FileShortSearch, rowid, Texts)
  VALUES ('delete', old.LibID * 4294967296 + (old.ID & 4294967295),
          short_texts(old.Name, old.Title, old.Description));
  INSERT INTO FileShortSearch (rowid, Texts)
  VALUES (new.LibID * 4294967296 + (new.ID & 4294967295),
          short_texts(new.Name, new.Title, new.Description));
END;
CREATE INDEX IF NOT EXISTS FileByUpload ON File(ULDate, LibID);
INSERT INTO FileSearch (FileSearch, rank) VALUES ('hashsize', 67108864);
INSERT INTO FileShortSearch (FileShortSearch, rank) VALUES ('hashsize', 67108864);
INSERT INTO FileSearch (rowid, Name, Title, Description)
  SELECT LibID * 4294967296 + (ID & 4294967295), searched_name(Name), searched_title(Title),
         searched_description(Description)
  FROM File;
INSERT INTO FileShortSearch (rowid, Texts)
  SELECT LibID * 4294967296 + (ID & 4294967295), short_texts(Name, Title, Description)
  FROM File;
INSERT INTO FileSearch (FileSearch, rank) VALUES ('hashsize', 1048576);
INSERT INTO FileShortSearch (FileShortSearch, rank) VALUES ('hashsize', 1048576);
)sql";

IndexKey index_key(int64_t rowid) {
    return {static_cast<int32_t>(rowid >> 32), static_cast<int32_t>(rowid & 0xFFFFFFFF)};
}

std::string index_characters(std::string_view text) {
    std::string mapped;
    mapped.reserve(text.size() * 2);
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 'a' && byte <= 'z') {
            mapped += static_cast<char>(byte - 'a' + 'A');
        } else if (byte < 0x80) {
            mapped += c;
        } else {
            // U+0080 to U+00FF in UTF-8
            mapped += static_cast<char>(0xC0 | (byte >> 6));
            mapped += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return mapped;
}

std::string short_text_query(std::string_view text) {
    if (text.empty() || text.size() > 2) {
        return {};
    }
    std::string query = "\"";
    append_short_token(text.size() == 1 ? folded(text[0])
                                        : 0x10000 | folded(text[0]) << 8 | folded(text[1]),
                       query);
    return query + '"';
}

std::optional<std::string> match_query(std::string_view text) {
    if (text.size() < 3) {
        return std::nullopt;
    }
    std::string query;
    for (size_t at = 0; at + 3 <= text.size(); ++at) {
        query += at == 0 ? "\"" : " AND \"";
        for (char c : index_characters(text.substr(at, 3))) {
            query += c;
            if (c == '"') {
                query += '"';
            }
        }
        query += '"';
    }
    return query;
}

void add_search_functions(Database& db) {
    struct Function {
        const char* name;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    const Function functions[] = {
        {"searched_name", search_function<searched_name>},
        {"searched_title", search_function<searched_title>},
        {"searched_description", search_function<searched_description>},
    };
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Function& f : functions) {
        if (sqlite3_create_function_v2(db.handle(), f.name, 1, flags, nullptr, f.call, nullptr,
                                       nullptr, nullptr) != SQLITE_OK) {
            throw BoardError(std::string("cannot add the search function ") + f.name);
        }
    }
    // SQLite owns the short texts' buffers from here on and frees them with
    // the connection, or at once when the call fails.
    auto texts = std::make_unique<ShortTexts>();
    auto free_texts = [](void* p) { delete static_cast<ShortTexts*>(p); };
    if (sqlite3_create_function_v2(db.handle(), "short_texts", 3, flags, texts.release(),
                                   short_texts_function, nullptr, nullptr,
                                   free_texts) != SQLITE_OK) {
        throw BoardError("cannot add the search function short_texts");
    }
}

bool has_search_index(Database& db) {
    for (const char* part : index_parts) {
        if (!exists(db, part)) {
            return false;
        }
    }
    return exists(db, upload_index);
}

void stop_indexing_new_files(Database& db) {
    db.execute("DROP TRIGGER IF EXISTS FileSearchAdded; DROP INDEX IF EXISTS FileByUpload");
}

void create_search_index(Database& db) {
    if (has_search_index(db)) {
        return;
    }
    Transaction transaction(db);
    // Another process may have made it while this one waited for the lock.
    if (has_search_index(db)) {
        return;
    }
    db.execute(search_index_tables);
    transaction.commit();
}

} // namespace board
