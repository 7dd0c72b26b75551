// SPDX-License-Identifier: MIT
// Where the runner's results go, and how it learns that they did not get there: every
// write is checked, so a full disk or a closed pipe is an error, never a quiet success.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace tarnek::cli {

// A stream buffer over a C stream that remembers whether any write failed.
class FileStreamBuf : public std::streambuf {
public:
    explicit FileStreamBuf(std::FILE* file) : file_(file) {}
    bool failed() const { return failed_ || std::ferror(file_) != 0; }
    // What the first failed write said, e.g. "No space left on device".
    std::string reason() const;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    void Fail();

    std::FILE* file_;
    bool failed_ = false;
    int error_ = 0;
};

// A report file written beside its final name and renamed over it only when complete, so a
// failed or interrupted run never leaves half a report under that name.
class AtomicOutputFile {
public:
    ~AtomicOutputFile();  // removes the temporary if Commit was not reached
    // Creates the temporary file; the reason when it cannot.
    std::optional<std::string> Open(const std::filesystem::path& target);
    std::FILE* file() { return file_; }
    // Flushes, syncs and renames; the reason when any of it failed (the old file then stays).
    std::optional<std::string> Commit();

private:
    std::filesystem::path target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
};

// Puts /dev/null on standard input, output or error where the caller left one closed, and
// remembers a closed output: FinishStandardOutput then reports it.
void GuardStandardStreams();

// Flushes standard output; the reason when it, or an earlier write to it, failed.
std::optional<std::string> FinishStandardOutput();

}  // namespace tarnek::cli
