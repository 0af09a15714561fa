#pragma once

class QTextBrowser;

namespace sysapi {

// What a screen reader says of the help viewer's topic pane. The pane is
// named "Help topic" and described by the topic's title and text, so a screen
// reader reads both when the pane takes the focus and again when a link opens
// another topic there. A link that Tab or Shift+Tab reaches is spoken as a link. Nothing
// on screen changes.
void speakHelpTopics(QTextBrowser& topicPane);

} // namespace sysapi
