/*
 * Registers a Qt accessibility factory that gives each TextBox an accessible object reporting it
 * as editable text. The registration happens in a static object's constructor. That object reads
 * the text, selection, caret and character geometry straight from the line edit. Edits from an
 * assistive tool go through the box's setText, and none are applied to a read-only box. For any
 * echo mode other than Normal, the text reported is the box's display text rather than its real
 * text. Text attributes are reported as one empty run over the whole text.
 */
#include "ui/TextBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

namespace ui {

namespace {

// The text box as a screen reader sees it: an editable text whose text,
// selection and caret are the line edit's.
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit TextBoxAccessible(TextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    // The text and editable-text interfaces are this object itself; every other interface type is
    // left to the widget base.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        // On a read-only box a Value write is not applied to the box but passed to the base class.
        if (t == QAccessible::Value && !box()->isReadOnly())
            box()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !box()->isReadOnly();
        s.readOnly = box()->isReadOnly();
        s.selectableText = true;
        // Password, NoEcho and PasswordEchoOnEdit all mark the box as a password edit.
        s.passwordEdit = box()->echoMode() != QLineEdit::Normal;
        return s;
    }

    // The text interface.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // The line edit has at most one selection, so any index but 0, or no selection, yields
        // offsets 0 and 0.
        if (selectionIndex == 0 && box()->hasSelectedText()) {
            *startOffset = box()->selectionStart();
            *endOffset = box()->selectionEnd();
        }
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            box()->deselect();
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        // The line edit takes a start and a length: offsets 2 and 5 select three characters
        // starting at 2.
        box()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return {};
        // For "10" with offsets 0 and 2 this gives "10"; mid clamps a range that runs past the
        // end.
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int offset) const override
    {
        const QString text = shown();
        if (offset < 0 || offset >= text.size())
            return {};
        const QFontMetrics metrics(box()->font());
        const QRect area = box()->contentsRect();
        // The left edge is the contents rect's left, plus the left text margin, plus the width of
        // the text before the offset. For offset 1 in "10", that is the width of "1".
        const int left = area.left() + box()->textMargins().left() + metrics.horizontalAdvance(text.left(offset));
        const QRect local(left, area.top(), metrics.horizontalAdvance(text.at(offset)), area.height());
        // The rectangle is returned in global coordinates, the same ones offsetAtPoint maps back
        // from.
        return QRect(box()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    // Only the end of the range is used: the caret moves there.
    void scrollToSubstring(int, int endIndex) override { box()->setCursorPosition(endIndex); }
    // One run without attributes over the whole text.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        // The start is always 0 and the end is the character count, so the whole text is one run
        // with no attributes.
        return {};
    }

    // The editable text interface.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        // A read-only box, a negative start or a reversed range leaves the text unchanged.
        if (box()->isReadOnly() || startOffset < 0 || endOffset < startOffset)
            return;
        QString value = box()->text();
        // Insert comes here with an empty range and delete with an empty replacement. For "abc",
        // replacing 1..2 with "XY" gives "aXYc".
        value.replace(startOffset, endOffset - startOffset, text);
        box()->setText(value);
    }

private:
    // The static cast holds because the factory makes this object only for TextBox instances.
    TextBox* box() const { return static_cast<TextBox*>(widget()); }
    // What the box shows: its text, or the echo of a password box.
    QString shown() const { return box()->echoMode() == QLineEdit::Normal ? box()->text() : box()->displayText(); }
};

QAccessibleInterface* textBoxAccessible(const QString& className, QObject* object)
{
    // Only the exact class name matches, so a subclass with its own meta-object name is not served
    // here; nullptr leaves the object to other factories.
    if (className == QLatin1String(TextBox::staticMetaObject.className()))
        return new TextBoxAccessible(static_cast<TextBox*>(object));
    return nullptr;
}

// Installed before any text box exists, so that none is ever without it.
struct FactoryInstaller {
    FactoryInstaller() { QAccessible::installFactory(&textBoxAccessible); }
};
// A namespace-scope object, so its constructor installs the factory during static initialisation.
const FactoryInstaller factoryInstaller;

} // namespace

TextBox::TextBox(const QString& text, QWidget* parent) : QLineEdit(text, parent) {}

} // namespace ui
