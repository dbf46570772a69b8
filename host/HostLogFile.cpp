/*
 * Writes records under a mutex, so that a line and its break stay together when several threads
 * log, and reports only the first write failure of each log.
 */
#include "host/HostLogFile.h"

#include "engine/platform/Log.h"

#include <cerrno>
#include <cstring>

namespace host {

std::shared_ptr<HostLogFile> HostLogFile::create(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        engine::log("Cannot create the host log %s: %s", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    // The constructor is private, which rules out make_shared. The object now owns the file, and
    // its destructor closes it.
    return std::shared_ptr<HostLogFile>(new HostLogFile(file, path));
}

HostLogFile::~HostLogFile() {
    std::fclose(file_);
}

void HostLogFile::writeLine(std::string_view line) {
    std::lock_guard lock(mutex_);
    bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                   std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
    // One report is enough: a full disk would otherwise log on every frame.
    if (!written && !failed_) {
        failed_ = true;
        engine::log("Cannot write the host log %s: %s", path_.c_str(), std::strerror(errno));
    }
}

} // namespace host
