// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/trans_label.h"

#include "card_window/card_fonts.h"
#include "common/system_values.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace card_window {

namespace {

// Lines step by at most the 16 pixels a 12-pixel line of the card's named face
// takes, so the three lines of the help text fit its 48-pixel label even where
// a substitute face has taller line metrics.
constexpr qreal kMaxLineStepPx = 16;

// The named face puts the first baseline 13 pixels below the top at the card's
// 12-pixel height; a substitute with a taller ascent would push the foot of
// every digit one row past the bottom of the 13-pixel coin and heat labels.
constexpr qreal kMaxAscentPx = 13;

// The substitute faces have fractional advances a little wider than the named
// faces, enough to push the last glyph of a heading such as "Qarnelo币" (56.9
// pixels of advance in a 56-pixel label) onto a line that is cut off; an
// overrun of less than a pixel lies in that glyph's side bearing, not its ink.
constexpr qreal kLineOverrunPx = 1;

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// A label reads as static text, named by its caption where it has one.
QAccessibleInterface *accessibleLabel(const QString &className, QObject *object)
{
    if (object && object->isWidgetType() && className == QLatin1String(TransLabel::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::StaticText);
    return nullptr;
}

// Whether a field feeds the label of the layout row.
bool isFed(int row)
{
    return std::find(kFedRows.begin(), kFedRows.end(), row) != kFedRows.end();
}

} // namespace

LabelText labelTextOf(QStringView caption)
{
    LabelText result;
    result.text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c == u'\r') {
            result.text.append(QChar::LineSeparator);
            if (i + 1 < caption.size() && caption[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            result.text.append(QChar::LineSeparator);
        } else if (c == u'&') {
            const bool hasNext = i + 1 < caption.size();
            if (hasNext && caption[i + 1] == u'&') {
                result.text.append(u'&');
                ++i;
            } else if (hasNext && !isLineBreak(caption[i + 1])) {
                // The marker is dropped and the next character, appended on
                // the next round, is underlined; a trailing one draws nothing.
                result.underlined.append(int(result.text.size()));
            }
        } else {
            result.text.append(c);
        }
    }
    return result;
}

QStringView startingCaptionOf(int row)
{
    const LabelSettings *settings = settingsOf(kLabelSettings, row);
    if (!settings)
        return {};
    return QStringView(settings->caption.data(), qsizetype(settings->caption.size()));
}

TransLabel::TransLabel(QWidget *parent) : QWidget(parent)
{
    [[maybe_unused]] static const bool readAsText = [] {
        QAccessible::installFactory(accessibleLabel);
        return true;
    }();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(cardFont(CardFace::Default));
}

TransLabel::~TransLabel() = default;

TransLabel *TransLabel::fromLayout(int row, QWidget *parent)
{
    auto *label = new TransLabel(parent);
    if (const LabelSettings *settings = settingsOf(kLabelSettings, row)) {
        label->setFont(cardFont(settings->face));
        label->m_textColor = QColor::fromRgb(settings->textColor);
        label->m_caption = startingCaptionOf(row).toString();
    }
    // The column headings and the help text are the window's own words and
    // are read by their captions; the labels that fields feed are read
    // through the card's description, row by row.
    label->m_namedByCaption = !isFed(row);
    label->nameByCaption();
    return label;
}

void TransLabel::nameByCaption()
{
    if (!m_namedByCaption)
        return;
    QString name = labelTextOf(m_caption).text;
    name.replace(QChar::LineSeparator, u'\n');
    if (accessibleName() != name)
        setAccessibleName(name);
}

void TransLabel::setCaption(const QString &caption)
{
    m_caption = common::copyText(caption);
    nameByCaption();
    m_layout.reset();
    // A label draws no background, so Qt composes everything beneath it into
    // the repainted rectangle before the label's glyphs.
    repaint();
}

void TransLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_layout.reset();
    QWidget::changeEvent(event);
}

void TransLabel::resizeEvent(QResizeEvent *event)
{
    m_layout.reset();
    QWidget::resizeEvent(event);
}

void TransLabel::layOutCaption()
{
    const LabelText text = labelTextOf(m_caption);
    m_layout = std::make_unique<QTextLayout>(text.text, font());
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    m_layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (const int position : text.underlined) {
        QTextLayout::FormatRange range;
        range.start = position;
        const bool pair = text.text.at(position).isHighSurrogate() && position + 1 < text.text.size();
        range.length = pair ? 2 : 1;
        range.format.setFontUnderline(true);
        formats.append(range);
    }
    m_layout->setFormats(formats);

    // Lines below the rectangle would be clipped anyway; leaving them out
    // keeps a very long caption cheap to lay out on every keystroke.
    const QFontMetricsF metrics(font());
    const qreal lineStep = std::min(metrics.lineSpacing(), kMaxLineStepPx);
    const qreal raise = std::max<qreal>(0, metrics.ascent() - kMaxAscentPx);
    m_layout->beginLayout();
    for (qreal top = 0; top < height(); top += lineStep) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width() + kLineOverrunPx);
        line.setPosition(QPointF(0, top - raise));
    }
    m_layout->endLayout();
}

void TransLabel::paintEvent(QPaintEvent *)
{
    if (m_caption.isEmpty())
        return;
    if (!m_layout)
        layOutCaption();
    QPainter painter(this);
    painter.setPen(m_textColor);
    m_layout->draw(&painter, QPointF(0, 0));
}

} // namespace card_window
