#pragma once

#include "exchange.h"
#include "replykind.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>

class QLineEdit;
class QWidget;

// The first tabs' value boxes whose last read went unanswered: the box keeps
// its old text, so it is greyed and says why in its tooltip until a reply
// fills it again.
class UnansweredMarks : public QObject
{
    Q_OBJECT

public:
    explicit UnansweredMarks(QWidget &form, QObject *parent = nullptr);

    // A request of the first tabs has had its outcome.
    void finished(const ExchangeResult &result);
    void filled(ReplyKind kind);

private:
    QList<QLineEdit *> boxesOf(ReplyKind kind) const;
    void mark(QLineEdit *box);
    void unmark(QLineEdit *box);

    QWidget &m_form;
    QHash<QLineEdit *, QPair<QPalette, QString>> m_before; // the marked boxes, as they were
};
