/*
 * Greys a form's value boxes when a read of theirs went unanswered, and restores them once a reply
 * fills them again. finished() marks the boxes that belong to the request's reply kind, and
 * filled() unmarks them. boxesOf() finds those boxes on the form by object name. m_before holds
 * each marked box's own palette and tooltip, so unmark() can put them back exactly.
 */
#include "unansweredmarks.h"

#include "replydecoder.h"
#include "requesttable.h"

#include <QLineEdit>
#include <QWidget>

UnansweredMarks::UnansweredMarks(QWidget &form, QObject *parent) : QObject(parent), m_form(form)
{
}

void UnansweredMarks::finished(const ExchangeResult &result)
{
    // Only a request that got no reply marks its boxes. Any other outcome leaves existing marks
    // alone, because only filled() clears them.
    if (result.status != ExchangeResult::NoReply)
        return;
    // A request whose reply kind cannot be read back marks nothing.
    if (const std::optional<ReplyKind> kind = readReplyKind(result.request))
        for (QLineEdit *box : boxesOf(*kind))
            mark(box);
}

void UnansweredMarks::filled(ReplyKind kind)
{
    for (QLineEdit *box : boxesOf(kind))
        unmark(box);
}

QList<QLineEdit *> UnansweredMarks::boxesOf(ReplyKind kind) const
{
    const QString field = replyField(kind);
    // A kind with no field name has no boxes.
    if (field.isEmpty())
        return {};
    QList<QLineEdit *> boxes;
    if (field == QLatin1String("ID")) {
        // The "ID" field is spread over boxes named ID1 to ID8. Any of the eight missing from the
        // form is skipped.
        for (int k = 1; k <= 8; ++k)
            if (auto *box = m_form.findChild<QLineEdit *>(field + QString::number(k)))
                boxes << box;
    } else if (auto *box = m_form.findChild<QLineEdit *>(field)) {
        boxes << box; // the lamps and the baud list have no text to doubt
    }
    return boxes;
}

void UnansweredMarks::mark(QLineEdit *box)
{
    // A box marked twice keeps the palette and tooltip saved the first time, not the grey ones.
    if (m_before.contains(box))
        return;
    m_before.insert(box, {box->palette(), box->toolTip()});
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, QColor(150, 150, 150));
    box->setPalette(palette);
    box->setToolTip(tr("上次读取无应答：显示的仍是之前的值"));
}

void UnansweredMarks::unmark(QLineEdit *box)
{
    const auto it = m_before.constFind(box);
    // A box that was never marked is left untouched.
    if (it == m_before.constEnd())
        return;
    box->setPalette(it->first);
    box->setToolTip(it->second);
    m_before.erase(it);
}
