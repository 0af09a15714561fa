#pragma once

#include "platform_export.h"

#include <QString>
#include <QtGlobal>

class QWidget;

// The platform's HTML Help call: shows a compiled HTML Help file (.chm) in a
// help viewer window of ours.
namespace sysapi {

// Shows the default topic of the file named in the path.
inline constexpr int HH_DISPLAY_TOPIC = 0;

// Opens the help file at `path` for `caller`, the calling window (the viewer
// belongs to its top-level window and closes with it). `path` may name a
// topic inside the file as "file.chm::/topic.htm". Command HH_DISPLAY_TOPIC
// shows that topic or the file's default topic; `data` is not used by it.
// The file is read by a program of its own (ChmArchive) while the window
// goes on: the viewer shows once the file has been read; a missing, damaged
// or hanging file shows nothing. A call for a file whose viewer is open for
// that window shows the topic there and raises it without reading the file
// again; a call while the file is being read for the window changes the topic
// to show.
//
// Returns the viewer when it was open already, or nullptr: the viewer shows
// later, or nothing shows (the file is missing or damaged, or the command is
// not supported). Never throws and never shows a message of its own.
VEXLO_PLATFORM_EXPORT QWidget* HtmlHelp(QWidget* caller, const QString& path, int command, quintptr data);

// Whether a help file is being read for `caller`'s window (for the
// application when `caller` is null).
VEXLO_PLATFORM_EXPORT bool HtmlHelpReading(QWidget* caller);

} // namespace sysapi
