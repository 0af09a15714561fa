#pragma once

class QLabel;
class QString;
class frmMainWindow;
struct PasswordStrength;

// What a screen reader learns about the main window beyond what its captions
// say. Nothing here changes a caption, the layout, an access key, the tab
// order or the keyboard focus.

// Names the controls whose captions do not name them: the arrow buttons, the
// text boxes, the progress bar and the step indicators.
void nameControlsForScreenReaders(frmMainWindow& window);

// Alt+P moves the keyboard focus to the password box, where a screen reader
// reads the password, and lets its review commands spell it. The box takes
// the focus only this way: a click or Tab passes it by, as before, and it
// shows no sign of the focus.
void letScreenReadersReachPassword(frmMainWindow& window);

// Names the step panel after what it shows ("Step 2 of 5") and describes it by
// the tip it shows. When either changes, the panel sends the accessibility
// event of that change, so a screen reader announces the new step and its tip.
void describeStepPanel(frmMainWindow& window);

// Gives the password box the strength of the password it shows, as its
// tooltip and its accessible description.
void showStrengthHint(QLabel& passwordBox, const PasswordStrength& strength);

// What a screen reader says on entering the step the panel shows: "Step 2 of
// 5." and the step's tip.
QString stepAnnouncement(const frmMainWindow& window);

// What a screen reader says when a password is ready: its length and its
// strength, never the password itself.
QString readinessAnnouncement(const PasswordStrength& strength);

// What a screen reader says after Copy: the clipboard, and the companion
// program when the password went there as well (empty when it did not).
QString copyAnnouncement(const QString& companion);
