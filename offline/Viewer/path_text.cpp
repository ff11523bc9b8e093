#include "path_text.hpp"

#include <QDir>
#include <QFile>

namespace lorimax {

// Windows' narrow names are in the ANSI code page, which cannot hold every name: only the wide
// name is the file's.
#ifdef _WIN32

std::filesystem::path PathOf(const QString& name) {
    return std::filesystem::path(QDir::toNativeSeparators(name).toStdWString());
}

std::string PathText(const std::filesystem::path& path) {
    return QString::fromStdWString(path.native()).toStdString();
}

#else

std::filesystem::path PathOf(const QString& name) {
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

std::string PathText(const std::filesystem::path& path) {
    return path.native();
}

#endif

} // namespace lorimax
