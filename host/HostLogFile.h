// A host log written to a file, one record a line, flushed as it is written so that a
// session that ends abruptly keeps every line it logged.
#pragma once

#include "host/HostLogSink.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace host {

class HostLogFile final : public HostLogSink {
public:
    // Starts an empty log at `path`; empty, with a log line, when it cannot be created.
    static std::shared_ptr<HostLogFile> create(const std::string& path);
    ~HostLogFile() override;

    void writeLine(std::string_view line) override;

    HostLogFile(const HostLogFile&) = delete;
    HostLogFile& operator=(const HostLogFile&) = delete;

private:
    HostLogFile(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}

    std::mutex mutex_;
    std::FILE* file_;
    std::string path_;
    bool failed_ = false;
};

} // namespace host
