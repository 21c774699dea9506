/*
 * Edits one Room row in a dialog. prepare either fills default values for a new room or loads the
 * row that EditIndex selects. ActionYesExecute passes the fields to saveRoom and hands its result
 * to finish. ActionDeleteExecute checks that the row still exists, asks the user, then calls
 * deleteRoom, sets Deleted and accepts. The time-slot prices button passes the room's index and
 * name to the price-rule dialog, and applyUnit shows that button only for an existing room of the
 * by-hour type.
 */
#include "gui/rooms/RoomForm2.h"

#include "core/data/PublicFunction.h"
#include "core/data/ShareDM.h"
#include "core/data/Words.h"
#include "core/rooms/RoomCatalogue.h"
#include "core/rooms/RoomFee.h"
#include "gui/context/AppContext.h"
#include "gui/rooms/PriceRuleForm.h"
#include "gui/widgets/Buttons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velbrisk {

TFormRoom2::TFormRoom2(AppContext& ctx, TFormPriceRule& prices, QWidget* parent)
    : EditDialog(ctx.prompt(), parent), m_ctx(ctx), m_priceRules(prices), m_name(new QLineEdit(this)),
      m_type(new QComboBox(this)), m_price(new QLineEdit(this)), m_unit(new QLabel(this)),
      m_remark(new QPlainTextEdit(this)), m_delete(new QPushButton(QStringLiteral("房间删除"), this)),
      m_prices(new QPushButton(QStringLiteral("时段价格"), this))
{
    auto* grid = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(ctx.g.resourcePath(QStringLiteral("Res/White80.jpg"))));
    grid->addWidget(picture, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(new QLabel(QStringLiteral("房间名称："), this), 0, 1);
    grid->addWidget(m_name, 0, 2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("房间类型："), this), 1, 1);
    m_type->addItems({words::byHour(), words::perUse()});
    grid->addWidget(m_type, 1, 2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("价格设置："), this), 2, 1);
    grid->addWidget(m_price, 2, 2);
    grid->addWidget(m_unit, 2, 3);
    // With autoDefault off, pressing Enter in a field cannot press this button and open the
    // price-rule dialog by accident.
    m_prices->setAutoDefault(false);
    grid->addWidget(m_prices, 2, 4);
    grid->addWidget(new QLabel(QStringLiteral("备注信息："), this), 3, 1, Qt::AlignTop);
    m_remark->setFixedHeight(70);
    grid->addWidget(m_remark, 3, 2, 1, 3);
    setField(QStringLiteral("Name"), m_name);
    setField(QStringLiteral("Price"), m_price);
    QHBoxLayout* buttons = buttonRow([this] { ActionYesExecute(); });
    buttons->insertWidget(0, m_delete);
    grid->addLayout(buttons, 4, 0, 1, 5);
    // Each change of type updates the unit label and the prices button's visibility together.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { applyUnit(); });
    connect(m_delete, &QPushButton::clicked, this, &TFormRoom2::ActionDeleteExecute);
    connect(m_prices, &QPushButton::clicked, this, &TFormRoom2::ActionPricesExecute);
    // The size is fixed at the layout's own size, but never smaller than 400 by 240.
    setFixedSize(sizeHint().expandedTo(QSize(400, 240)));
}

void TFormRoom2::applyUnit()
{
    // If the type text matches neither word, the unit label keeps whatever text it showed before.
    if (m_type->currentText() == words::byHour())
        m_unit->setText(QStringLiteral("元/小时"));
    else if (m_type->currentText() == words::perUse())
        m_unit->setText(QStringLiteral("元/次"));
    // Prices by the time of day are for a room that is, and is charged by the hour.
    m_prices->setVisible(!isNew() && m_type->currentText() == words::byHour());
}

void TFormRoom2::ActionPricesExecute()
{
    // The name comes from the edit field, so the price-rule dialog may see a name the user has
    // typed but not yet saved.
    m_priceRules.RoomIndex = EditIndex;
    m_priceRules.RoomName = m_name->text();
    m_priceRules.exec();
}

void TFormRoom2::prepare()
{
    Deleted = false;
    setWindowTitle(QStringLiteral("房间信息（") + modeText(Mode) + QStringLiteral("）"));
    // applyUnit is called directly because setCurrentIndex(0) emits no currentIndexChanged when
    // index 0 is already selected, and the unit and button visibility would then stay stale.
    if (isNew()) {
        m_name->clear();
        m_type->setCurrentIndex(0);
        applyUnit();
        m_price->setText(QStringLiteral("20"));
        m_remark->clear();
        m_delete->hide();
    } else {
        // ADOQueryTemp is a shared query, so it is closed below whether the open succeeded or not.
        // If the open fails or no row matches, the fields and delete button keep what they showed
        // before.
        Query& q = m_ctx.dm.ADOQueryTemp;
        if (OpenQuery(q, QStringLiteral("Select * From Room Where RoomIndex = ") + QString::number(EditIndex),
                      words::dbOpenFailed())
            && !q.eof()) {
            m_name->setText(q.str(QStringLiteral("RoomName")));
            // findText returns -1 for a stored type that is not in the list; the combo then keeps
            // its current choice instead of going blank.
            const int type = m_type->findText(q.str(QStringLiteral("RoomType")));
            if (type >= 0)
                m_type->setCurrentIndex(type);
            applyUnit();
            m_price->setText(FormatRounded(q.num(QStringLiteral("RoomPrice"))));
            m_remark->setPlainText(q.str(QStringLiteral("RoomRemark")));
            m_delete->show();
        }
        q.close();
    }
    m_name->setFocus();
}

void TFormRoom2::ActionYesExecute()
{
    // An index of 0 asks saveRoom for a new row. The price is passed as typed text, so saveRoom
    // checks and converts it.
    const RoomDetails d{m_name->text(), m_type->currentText(), m_price->text(), m_remark->toPlainText()};
    finish(saveRoom(m_ctx.dm, isNew() ? 0 : EditIndex, d));
}

void TFormRoom2::ActionDeleteExecute()
{
    Query& q = m_ctx.dm.ADOQueryTemp;
    if (!OpenQuery(q, QStringLiteral("Select * From Room Where RoomIndex = ") + QString::number(EditIndex),
                   words::dbOpenFailed()))
        return;
    // The result is read and the query is closed before the modal question, so the shared query is
    // not held open while waiting for the user.
    const bool found = !q.eof();
    q.close();
    if (!found) {
        m_ctx.prompt().inform(QStringLiteral("找不到要删除的记录"));
        return;
    }
    if (!m_ctx.prompt().ask(QStringLiteral("确实要删除该房间吗？"), QStringLiteral("删除警告")))
        return;
    const SaveResult r = deleteRoom(m_ctx.dm, EditIndex);
    if (!r.saved) {
        // A refusal with an empty message returns without telling the user anything.
        if (!r.message.isEmpty())
            m_ctx.prompt().inform(r.message);
        return;
    }
    // Deleted is set before accept, so a caller can read it once exec returns. prepare clears it
    // again on the next showing.
    Deleted = true;
    accept();
}

}  // namespace velbrisk
