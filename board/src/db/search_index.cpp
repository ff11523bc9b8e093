#include "db/search_index.hpp"

#include <array>
#include <keyword/keyword.h>
#include <sqlite3.h>

namespace board {
namespace {

constexpr std::array<const char*, 4> index_parts = {"FileSearch", "FileSearchAdded",
                                                    "FileSearchRemoved", "FileSearchChanged"};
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
// An entry's rowid is the file's library and ID (index_key()), so that what
// the index finds needs no look-up in the File table.
//
// What is there of an index already goes first: a part missing would leave
// the rest behind the File table.
const char* const search_index_tables = R"sql(
DROP TRIGGER IF EXISTS FileSearchAdded;
DROP TRIGGER IF EXISTS FileSearchRemoved;
DROP TRIGGER IF EXISTS FileSearchChanged;
DROP TABLE IF EXISTS FileSearch;
CREATE VIRTUAL TABLE FileSearch USING fts5(
  Name, Title, Description,
  content='', columnsize=0, detail=none, tokenize='trigram case_sensitive 1');
CREATE TRIGGER FileSearchAdded AFTER INSERT ON File BEGIN
  INSERT INTO FileSearch (rowid, Name, Title, Description)
  VALUES (new.LibID * 4294967296 + (new.ID & 4294967295), searched_name(new.Name),
          searched_title(new.Title), searched_description(new.Description));
END;
CREATE TRIGGER FileSearchRemoved AFTER DELETE ON File BEGIN
  INSERT INTO FileSearch (FileSearch, rowid, Name, Title, Description)
  VALUES ('delete', old.LibID * 4294967296 + (old.ID & 4294967295), searched_name(old.Name),
          searched_title(old.Title), searched_description(old.Description));
END;
CREATE TRIGGER FileSearchChanged
AFTER UPDATE OF ID, LibID, Name, Title, Description ON File BEGIN
  INSERT INTO FileSearch (FileSearch, rowid, Name, Title, Description)
  VALUES ('delete', old.LibID * 4294967296 + (old.ID & 4294967295), searched_name(old.Name),
          searched_title(old.Title), searched_description(old.Description));
  INSERT INTO FileSearch (rowid, Name, Title, Description)
  VALUES (new.LibID * 4294967296 + (new.ID & 4294967295), searched_name(new.Name),
          searched_title(new.Title), searched_description(new.Description));
END;
CREATE INDEX IF NOT EXISTS FileByUpload ON File(ULDate, LibID);
INSERT INTO FileSearch (rowid, Name, Title, Description)
  SELECT LibID * 4294967296 + (ID & 4294967295), searched_name(Name), searched_title(Title),
         searched_description(Description)
  FROM File;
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
    for (const Function& f : functions) {
        if (sqlite3_create_function_v2(db.handle(), f.name, 1,
                                       SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                       nullptr, f.call, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw BoardError(std::string("cannot add the search function ") + f.name);
        }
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
    db.execute("DROP TRIGGER IF EXISTS FileSearchAdded");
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
