#pragma once

#include "files/results_file.hpp"
#include "files/tag_file.hpp"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

// One line of a results fixture: 'C' conference, 'L' library, 'F' file (id and title).
struct Line {
    char kind;
    std::string text;
    std::int32_t id = 0;
};

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A results file as the board writes it, naming tagFolder as the folder of its tag file.
inline void WriteResults(const std::filesystem::path& path, const std::string& tagFolder,
                         const std::vector<Line>& lines,
                         const std::string& system = "Velmora BBS") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    offline::ResultsWriter writer(out, "Keyword Quarrix Results", "Search: ZIP", system, tagFolder);
    for (const Line& line : lines) {
        switch (line.kind) {
        case 'C':
            writer.AddConference(line.text);
            break;
        case 'L':
            writer.AddLibrary(line.text);
            break;
        default:
            writer.AddFile(line.id, line.text);
            break;
        }
    }
}

// The folder line that names a folder of this machine the way the caller's PC writes it.
inline std::string FolderLine(const std::filesystem::path& folder) {
    std::string line = folder.string();
    for (char& c : line) {
        if (c == '/') {
            c = '\\';
        }
    }
    return line;
}

inline void WriteTags(const std::filesystem::path& path,
                      const std::vector<offline::TagPair>& pairs) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    offline::WriteTagFile(out, 0, pairs);
}

// Conference Main with libraries Utilities (ids 7, 12, 15) and Games (id 30), conference
// Archive with library Old (ids 12, 40): display numbers 1 to 11.
inline const std::vector<Line> kSample = {
    {'C', "Main"},
    {'L', "Utilities"},
    {'F', "PKZ204G.EXE  202574  03-11-93  PKZip 2.04g", 7},
    {'F', "ARJ241.EXE   230014  05-02-93  ARJ 2.41", 12},
    {'F', "LHA213.EXE    65536  01-20-93  LHA 2.13", 15},
    {'L', "Games"},
    {'F', "DOOM1_2.ZIP 2400000  04-14-94  Doom 1.2 shareware", 30},
    {'C', "Archive"},
    {'L', "Old"},
    {'F', "ARJ239.EXE   220000  01-01-92  ARJ 2.39", 12},
    {'F', "PAK251.EXE   120000  02-02-92  PAK 2.51", 40},
};

// A caller's text that names a file in quotes.
inline QString Quote(const char* before, const std::filesystem::path& file, const char* after) {
    return QString::fromUtf8(before) + QLatin1Char('"') + QString::fromStdString(file.string()) +
           QLatin1Char('"') + QString::fromUtf8(after);
}

// A folder of its own for one test, removed afterwards, with the results file and the tag file
// that those results name.
class Folder {
  public:
    std::filesystem::path Path() const { return QFile::encodeName(folder_.path()).toStdString(); }
    std::filesystem::path ResultsFile() const { return Path() / "RESULTS.KQR"; }
    std::filesystem::path TagFile() const { return Path() / "keyword.tag"; }

    // Results whose tag folder is this folder.
    void WriteResults(const std::vector<Line>& lines = kSample) const {
        fixture::WriteResults(ResultsFile(), FolderLine(Path()), lines);
    }
    void WriteTags(const std::vector<offline::TagPair>& pairs) const {
        fixture::WriteTags(TagFile(), pairs);
    }

  private:
    QTemporaryDir folder_;
};

} // namespace fixture
