#pragma once

#include "services_export.h"

#include <QString>

#include <optional>

// A named block of POSIX shared memory that hands a text to another process
// of the same user (the object "/" + block name, under /dev/shm on Linux).
//
// Layout of a block: a 32-bit little-endian byte count n, then n bytes of
// text in the Windows-1252 code page (characters the page lacks become "?").
// WriteText resizes the block to exactly 4 + n bytes. A block that has been
// opened but not yet written is empty (0 bytes) and reads as empty text.
//
// Block names are encoded in UTF-8. An empty name, "." or "..", a name
// containing "/" or a control character (NUL included), or one longer than
// NAME_MAX - 1 bytes fails with error 75 (path/file access error), as does a
// name the system refuses. Blanks are allowed.
//
// Only a block of this user is used: OpenBlock creates a missing block with
// mode 0600 whatever the umask, and refuses with error 70 (permission denied)
// a block that belongs to another user, so that nobody else can pre-create a
// block and read what is written to it. An existing block of this user is
// always removed and replaced by a new, empty 0600 block of the same name:
// whoever opened it at some time (while it was 0644, say) still holds it, and
// no mode it has now tells that. A link or a FIFO in its place fails with
// error 75.
//
// WriteText writes through the descriptor, never a mapping, so a companion
// that resizes the block meanwhile cannot fault this process. A block that
// was removed while it was written fails with error 75 (path/file access
// error), and so does one whose size another program changed meanwhile.
namespace services {

class VEXLO_SERVICES_EXPORT SharedMemoryBlock {
public:
    SharedMemoryBlock();
    // Closes the block; the block itself stays for its reader.
    ~SharedMemoryBlock();

    SharedMemoryBlock(const SharedMemoryBlock&) = delete;
    SharedMemoryBlock& operator=(const SharedMemoryBlock&) = delete;

    // Opens a new block of the name, replacing one of this user. Opening another block
    // releases the previous one only once the new one is open.
    void OpenBlock(QString& blockName);
    // Replaces the block's content with the text. Before OpenBlock: error 91.
    void WriteText(QString& text);

private:
    int m_descriptor = -1;
    QString m_name;
};

// The text in the named block, or nothing when there is no such block. A
// block whose count runs past its end fails with error 321 (invalid file
// format); a block of another user fails with error 70, as in OpenBlock.
VEXLO_SERVICES_EXPORT std::optional<QString> ReadSharedMemoryBlock(const QString& blockName);

// Removes the named block; nothing happens when there is none.
VEXLO_SERVICES_EXPORT void RemoveSharedMemoryBlock(const QString& blockName);

} // namespace services
