// SPDX-License-Identifier: MIT
// Where the runner's results go, and how it learns that they did not get there: every
// write is checked, so a full disk or a closed pipe is an error, never a quiet success.
#pragma once

#include <cstdio>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "execution/HeadlessRun.h"
#include "listing/FileAccess.h"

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

// A stream buffer that hands what is written to a careful file replacement in blocks.
class ReplacementStreamBuf : public std::streambuf {
public:
    explicit ReplacementStreamBuf(FileReplacement& file);

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    bool Drain();

    FileReplacement& file_;
    std::vector<char> buffer_;
};

// An input of the run, as a refusal names it: {"the cases file", "cases.toml"}.
struct RunInput {
    std::string what;
    std::string path;
};

// Gets `output` ready for a report or an export: written the careful way (see
// FileReplacement; a terminal, a pipe, /dev/null and /dev/stdout straight), and refused
// when it is the same file as one of `inputs`, whatever name or link leads there. A named
// temporary is removed should the run be stopped by a signal.
FileProblem OpenOutput(FileReplacement& file, const std::string& output, const std::vector<RunInput>& inputs);

// Puts the output in place; the problem when any of its writes or that failed.
FileProblem FinishOutput(FileReplacement& file);

// Puts /dev/null on standard input, output or error where the caller left one closed, and
// remembers a closed output: FinishStandardOutput then reports it.
void GuardStandardStreams();

// Flushes standard output; the reason when it, or an earlier write to it, failed.
std::optional<std::string> FinishStandardOutput();

// The --trace lines on standard error. A write that fails (a full disk) does not stop the
// run: the rest of the trace is dropped, and Finish says why, so the runner exits 2 after
// the run's report instead of claiming a whole trace.
class StderrTrace {
public:
    TraceWriter Writer();
    // Flushes standard error; the reason when a write of the trace failed.
    std::optional<std::string> Finish();

private:
    int error_ = 0;
};

}  // namespace tarnek::cli
