// A file written beside the one it replaces and put in its place only when complete, with the old one's group.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <functional>

namespace project {

// The new file is written under a temporary name in the same folder. commit makes sure every byte is on
// the disk, gives the new file the old file's group and permissions, and renames it over the old file.
// Any failure leaves the old file as it was, and its reason is the system's ("No space left on device").
// A file never committed is removed.
class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool open(QString* error = nullptr);
    // False once a write has failed; commit then reports why.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    bool commit(QString* error = nullptr);
    // Gives up: the new file is removed, the old one stays.
    void cancel();

private:
    bool failed(QString* error);

    QSaveFile file_;
    QString path_;
    QString error_;
};

// The bytes as the file at path, replacing it only when all of them are written; false with the reason.
bool replaceFileWith(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// For a writer that makes a file by its name (a library that writes and seeks on its own): write makes the
// file at a temporary name in path's folder, which is then put in path's place as ReplacingFile::commit
// does (every byte on the disk, the old file's group and permissions, renamed over it). When write
// fails or anything after it does, the old file stays and the new one is removed; false with the reason.
// lastQuestion, when set, is asked once the new file is complete and on the disk, just before it takes
// the old one's place: no leaves the old file as it was (false, error untouched).
bool replaceFileBy(const QString& path,
    const std::function<bool(const QString& temporary, QString* error)>& write, QString* error = nullptr,
    const std::function<bool()>& lastQuestion = {});

} // namespace project
