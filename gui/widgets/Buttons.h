#pragma once
// Buttons as every window of the program lays them out.
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QDateEdit;
class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace velbrisk {

// A push button that Enter in another field does not press.
QPushButton* makeButton(QWidget* parent, const QString& text, const std::function<void()>& onClick = {});

// The right-aligned "确定" / "取消" row of a dialog: the first runs `onOk`,
// the second closes the dialog with Cancel.
QHBoxLayout* okCancelRow(QDialog* dialog, const std::function<void()>& onOk,
                         const QString& okText = QStringLiteral("确定"));

// A right-aligned row of buttons, each running its action, for the foot of a
// list window ("打印", "导出Excel", "关闭").
QHBoxLayout* buttonRow(QWidget* parent, const QList<QPair<QString, std::function<void()>>>& buttons);

// "日期：[from] 至 [to]" at the start of a search bar, both with a calendar.
void addDateSpan(QHBoxLayout* bar, QWidget* parent, QDateEdit* from, QDateEdit* to);

}  // namespace velbrisk
