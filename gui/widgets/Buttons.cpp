/*
 * Helpers that build the program's shared button layouts. Each returned QHBoxLayout has no parent
 * until the caller adds it to its own layout, while the buttons and labels are parented to the
 * given widget.
 */
#include "gui/widgets/Buttons.h"

#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velbrisk {

QPushButton* makeButton(QWidget* parent, const QString& text, const std::function<void()>& onClick)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    // With an empty onClick no connection is made, so the caller must connect the button itself.
    if (onClick)
        QObject::connect(b, &QPushButton::clicked, parent, onClick);
    return b;
}

QHBoxLayout* okCancelRow(QDialog* dialog, const std::function<void()>& onOk, const QString& okText)
{
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(okText, dialog);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    // Making OK the default button lets Enter in the dialog's fields trigger onOk.
    ok->setDefault(true);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, onOk);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

QHBoxLayout* buttonRow(QWidget* parent, const QList<QPair<QString, std::function<void()>>>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    // Buttons appear left to right in list order, after the stretch that right-aligns them.
    for (const auto& [text, action] : buttons)
        row->addWidget(makeButton(parent, text, action));
    return row;
}

void addDateSpan(QHBoxLayout* bar, QWidget* parent, QDateEdit* from, QDateEdit* to)
{
    for (QDateEdit* d : {from, to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    bar->addWidget(new QLabel(QStringLiteral("日期："), parent));
    bar->addWidget(from);
    bar->addWidget(new QLabel(QStringLiteral("至"), parent));
    bar->addWidget(to);
}

}  // namespace velbrisk
