// Message boxes and common dialogs, real and scripted.
#include "platform/ui/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace ui {

namespace {

Prompter* current = nullptr;

Answer firstButton(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::RetryCancel:
        return Answer::Retry;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::SaveDiscardCancel:
        return Answer::Save;
    }
    return Answer::Ok;
}

}  // namespace

Prompter& prompter()
{
    static QtPrompter real;
    return current ? *current : real;
}

void setPrompter(Prompter* p)
{
    current = p;
}

QString displayText(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

Answer QtPrompter::message(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(displayText(text));
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    QMessageBox::StandardButtons sb;
    switch (buttons) {
    case Buttons::Ok: sb = QMessageBox::Ok; break;
    case Buttons::OkCancel: sb = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: sb = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::RetryCancel: sb = QMessageBox::Retry | QMessageBox::Cancel; break;
    case Buttons::AbortRetryIgnore: sb = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    case Buttons::SaveDiscardCancel: sb = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(sb);
    if (buttons == Buttons::SaveDiscardCancel) {
        // The platform themes call this button "Discard" or "Close without Saving"; the question reads
        // best with the words of every desktop's save question.
        box.button(QMessageBox::Discard)->setText(QStringLiteral("Don't Save"));
        box.setDefaultButton(QMessageBox::Save);
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Save: return Answer::Save;
    case QMessageBox::Discard: return Answer::Discard;
    default: return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

QString QtPrompter::openFileName(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString QtPrompter::saveFileName(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, folder, filter);
}

std::optional<int> QtPrompter::chooseColour(int initial)
{
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor c = QColorDialog::getColor(start, QApplication::activeWindow());
    if (!c.isValid())
        return std::nullopt;
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

std::optional<FontChoice> QtPrompter::chooseFont(const FontChoice& initial)
{
    QFont start(initial.name);
    start.setPointSizeF(initial.size > 0 ? initial.size : 9);
    start.setBold(initial.bold);
    start.setItalic(initial.italic);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, start, QApplication::activeWindow());
    if (!ok)
        return std::nullopt;
    return FontChoice { f.family(), f.pointSizeF(), f.bold(), f.italic(), f.strikeOut(), f.underline() };
}

bool QtPrompter::confirmPrint(const QString&)
{
    return true;
}

Answer ScriptedPrompter::message(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    Answer a = firstButton(buttons);
    if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
    }
    calls.push_back({text, title, icon, buttons, a});
    return a;
}

QString ScriptedPrompter::openFileName(const QString& title, const QString& filter, const QString&)
{
    QString f;
    if (!files.empty()) {
        f = files.front();
        files.pop_front();
    }
    fileCalls.push_back({false, title, filter, f});
    return f;
}

QString ScriptedPrompter::saveFileName(const QString& title, const QString& filter, const QString&)
{
    QString f;
    if (!files.empty()) {
        f = files.front();
        files.pop_front();
    }
    fileCalls.push_back({true, title, filter, f});
    return f;
}

std::optional<int> ScriptedPrompter::chooseColour(int)
{
    if (colours.empty())
        return std::nullopt;
    auto c = colours.front();
    colours.pop_front();
    return c;
}

std::optional<FontChoice> ScriptedPrompter::chooseFont(const FontChoice& initial)
{
    fontCalls.push_back(initial);
    if (fonts.empty())
        return std::nullopt;
    auto f = fonts.front();
    fonts.pop_front();
    return f;
}

bool ScriptedPrompter::confirmPrint(const QString&)
{
    if (prints.empty())
        return false;
    const bool p = prints.front();
    prints.pop_front();
    return p;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const MessageCall& c : calls)
        out << c.text;
    return out;
}

}  // namespace ui
