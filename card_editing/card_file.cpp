// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_editing/card_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <utility>

namespace card_editing {

namespace {

// Turns the six rows of card texts into an indented JSON object holding a format name, a version
// and a rows array, and reads such bytes back into rows. Reading checks the size, the JSON syntax,
// the format name, the version and then each row in order, and stops at the first problem with a
// one-sentence reason that wrongType and typeName help build. Writing and reading both walk the
// kRowKeys table, so the keys a row is saved under are the keys it is read from.
const QString kFormatName = QStringLiteral("rating-card");

const QString kFormatKey = QStringLiteral("format");
const QString kVersionKey = QStringLiteral("version");
const QString kRowsKey = QStringLiteral("rows");

// The keys of a row and where their texts go.
constexpr std::pair<const char16_t *, QString CardRowTexts::*> kRowKeys[] = {
    {u"avatar", &CardRowTexts::avatar},     {u"avatarPath", &CardRowTexts::avatarPath},
    {u"nickname", &CardRowTexts::nickname}, {u"coin", &CardRowTexts::coin},
    {u"heat", &CardRowTexts::heat},         {u"reason", &CardRowTexts::reason},
};

// QJsonObject::value returns Undefined for a missing key, so that case falls through to the word
// for an absent value.
QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("真假值");
    case QJsonValue::Double:
        return QStringLiteral("数字");
    case QJsonValue::String:
        return QStringLiteral("文本");
    case QJsonValue::Array:
        return QStringLiteral("数组");
    case QJsonValue::Object:
        return QStringLiteral("对象");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("空缺");
}

// "what 应为 expected，却是 …": a value of the wrong type.
QString wrongType(const QString &what, const QString &expected, const QJsonValue &value)
{
    return QStringLiteral("%1应为%2，却是%3").arg(what, expected, typeName(value));
}

// Every refusal holds no card, so a caller only needs to test the card.
CardFileReading refused(QString why)
{
    return {std::nullopt, std::move(why)};
}

} // namespace

QByteArray cardFileBytes(const CardTexts &card)
{
    QJsonArray rows;
    for (const CardRowTexts &row : card) {
        QJsonObject object;
        for (const auto &[key, text] : kRowKeys)
            object.insert(QString::fromUtf16(key), row.*text);
        rows.append(object);
    }
    // The version written is kCardFileVersion, so a file saved now reads back through the version
    // checks below.
    const QJsonObject file{{kFormatKey, kFormatName}, {kVersionKey, kCardFileVersion}, {kRowsKey, rows}};
    // Qt's reader drops a U+FEFF that starts a string, taking it for a byte
    // order mark; written as an escape it reads back. Outside strings JSON
    // has no such bytes.
    return QJsonDocument(file).toJson(QJsonDocument::Indented).replace("\xEF\xBB\xBF", "\\ufeff");
}

CardFileReading readCardFile(QByteArrayView bytes)
{
    if (bytes.size() > kMostCardFileBytes)
        return refused(QStringLiteral("文件大于 1 MB，不是评分卡片文件"));
    // An editor may have put a UTF-8 byte order mark in front.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    // The offset counts from the start of the bytes after any byte order mark was cut off, so it
    // is 3 less than the position in the file when the file began with one.
    if (error.error != QJsonParseError::NoError)
        return refused(QStringLiteral("不是 JSON 文件：%1（第 %2 字节）").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        return refused(QStringLiteral("文件内容应为 JSON 对象，却是数组"));
    const QJsonObject file = document.object();

    const QJsonValue format = file.value(kFormatKey);
    // A missing format key and a format of the wrong type get different sentences, the first
    // saying the file is not a card file at all.
    if (format.isUndefined())
        return refused(QStringLiteral("不是评分卡片文件：没有格式名“%1”").arg(kFormatKey));
    if (!format.isString())
        return refused(wrongType(QStringLiteral("格式名“%1”").arg(kFormatKey), QStringLiteral("文本"), format));
    if (format.toString() != kFormatName)
        return refused(QStringLiteral("不是评分卡片文件：格式是“%1”，不是“%2”").arg(format.toString(), kFormatName));

    const QJsonValue version = file.value(kVersionKey);
    if (!version.isDouble())
        return refused(wrongType(QStringLiteral("版本“%1”").arg(kVersionKey), QStringLiteral("数字"), version));
    const double number = version.toDouble();
    // Newer is tested before validity, so 2 or 1.5 are reported as newer than 1, while 0, -3 or
    // 0.5 fail the positive-integer test; with version 1 only 1 itself passes.
    if (number > kCardFileVersion)
        return refused(QStringLiteral("卡片文件的版本 %1 比这个程序能打开的版本 %2 新").arg(number).arg(kCardFileVersion));
    if (number < 1 || std::floor(number) != number)
        return refused(QStringLiteral("卡片文件的版本 %1 无效：应为正整数").arg(number));

    const QJsonValue rows = file.value(kRowsKey);
    if (!rows.isArray())
        return refused(wrongType(QStringLiteral("卡片的行“%1”").arg(kRowsKey), QStringLiteral("数组"), rows));
    const QJsonArray rowArray = rows.toArray();
    CardTexts card;
    // The array must hold exactly six rows; a five-row or seven-row file is refused rather than
    // padded or cut.
    if (rowArray.size() != qsizetype(card.size()))
        return refused(QStringLiteral("卡片应有 %1 行，却有 %2 行").arg(card.size()).arg(rowArray.size()));
    for (std::size_t index = 0; index < card.size(); ++index) {
        const QJsonValue row = rowArray.at(qsizetype(index));
        const QString place = QStringLiteral("第 %1 行").arg(index + 1);
        if (!row.isObject())
            return refused(wrongType(place, QStringLiteral("对象"), row));
        const QJsonObject object = row.toObject();
        for (const auto &[key, text] : kRowKeys) {
            const QString name = QString::fromUtf16(key);
            const QJsonValue value = object.value(name);
            // A missing key leaves that text empty as the default CardRowTexts has it. A key
            // present with any other type, null included, refuses the whole file. Keys not in
            // kRowKeys are never looked at.
            if (value.isUndefined())
                continue;
            if (!value.isString())
                return refused(wrongType(place + QStringLiteral("的“%1”").arg(name), QStringLiteral("文本"), value));
            card[index].*text = value.toString();
        }
    }
    // Reached only when every row has passed, so a refusal never comes with some rows filled in.
    return {card, {}};
}

} // namespace card_editing
