#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Where the window's messages go. The program shows them in a modal box;
// tests collect them instead.
using MessageSink = std::function<void(const QString &text)>;

// Where yes-or-no questions go: true for yes. The program asks in a modal
// box; tests answer.
using QuestionSink = std::function<bool(const QString &text)>;

// Where a question with several answers goes: the index of the answer
// chosen, or -1 when the box is closed without one. The program asks in a
// modal box whose last answer is the one Escape gives; tests answer.
using ChoiceSink = std::function<int(const QString &text, const QStringList &answers)>;

// The application's title, on the window and on every message box.
QString applicationTitle();

// A modal box with the application's title, the text and one OK button.
void showMessageBox(QWidget *parent, const QString &text);

// A modal box with the application's title, the question and the buttons
// Yes and No; No is the default.
bool askQuestion(QWidget *parent, const QString &text);

// A modal box with the application's title, the question and one button per
// answer, the first the default and the last the one Escape gives.
int askChoice(QWidget *parent, const QString &text, const QStringList &answers);
