// Work on outside files through a library that is not safe against damaged input, done in a child
// process: a crash or a hang there costs that one reading, never the program and the user's windows.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>

namespace basic {

// The child's end of the pipe: what the work appends goes to the parent in pieces while it is made, so
// neither side ever holds a large result whole.
class ChildOutput {
public:
    explicit ChildOutput(int fd);
    ChildOutput(const ChildOutput&) = delete;
    ChildOutput& operator=(const ChildOutput&) = delete;

    void append(const char* data, std::size_t size);
    void append(char c) { append(&c, 1); }
    void appendNumber(quint32 v);
    // Its UTF-8 bytes after their count, as ChildReport::getText reads them.
    void appendText(const QString& text);
    // Sends what is still held; false once the parent stopped listening.
    bool flush();

private:
    int fd_;
    std::string pending_;
    bool broken_ = false;
};

// The parent's reading of a report that comes in whatever pieces the pipe delivers. A record is read
// with the get functions; one that runs past what has come so far is incomplete: rewind() goes back to its
// start to read it again when more has come, commit() drops a record that was read whole.
class ChildReport {
public:
    void add(const char* data, std::size_t size);
    bool getChar(char& c);
    bool getNumber(quint32& v);
    // False when incomplete, or when the count is beyond maxBytes: then damaged() says so.
    bool getText(QString& text, quint32 maxBytes = 1 << 20);
    void commit() { start_ = at_; }
    void rewind() { at_ = start_; }
    bool empty() const { return start_ == bytes_.size(); }
    bool damaged() const { return damaged_; }

private:
    QByteArray bytes_;
    qsizetype start_ = 0;
    qsizetype at_ = 0;
    bool damaged_ = false;
};

// How the parent follows its child.
struct ChildWatch {
    int timeoutMs = 60000;
    // Each piece of the child's output as it arrives; false stops the reading and kills the child.
    std::function<bool(const char* data, std::size_t size)> receive;
    // Asked about every ChildWatchIntervalMs while the child works; false cancels and kills the child.
    std::function<bool()> keepWaiting;
};

inline constexpr int ChildWatchIntervalMs = 40;

enum class ChildEnd {
    Done, // the work succeeded and all its output arrived
    Failed, // the work said it failed, or the child could not be started
    Crashed, // the child died of a signal
    TimedOut,
    Stopped, // the receiver refused more output
    Cancelled, // keepWaiting said no
};

// Runs work in a forked child, which writes its result into the output it is given and says whether it
// succeeded. error gets a plain sentence for every end but Done, Stopped (the receiver knows its own
// reason) and Cancelled. The child touches no window and writes nothing but its pipe.
ChildEnd runInChild(
    const std::function<bool(ChildOutput& out)>& work, const ChildWatch& watch, QString* error = nullptr);

// A file reader run in a child: the child writes records of the reader's own kinds (one character, then
// what the kind holds) and, when its reading fails, 'E' and the reason. The parent hands each record to
// record() as it arrives, with the report right after the kind character.
enum class RecordStep {
    Read, // the record was read whole
    Incomplete, // it runs past what has come: read it again when more has come
    Stop, // the receiver wants no more
    Damaged, // no record a child of ours writes
};
struct ReaderChild {
    int timeoutMs = 60000;
    std::function<bool()> keepWaiting;
    // In the child: false with the reason when the reading failed.
    std::function<bool(ChildOutput& out, QString& why)> work;
    std::function<RecordStep(char kind, ChildReport& in)> record;
    // The reason when the report itself is damaged, naming the reader ("The workbook's reader ...").
    QString damaged;
};

// True when the child read the file and every record arrived. False with the child's own reason, a
// damaged report, a crash, a time-out or "The reading was cancelled." in error; false with error
// untouched when record() said Stop.
bool runReaderChild(const ReaderChild& reader, QString* error = nullptr);

} // namespace basic
