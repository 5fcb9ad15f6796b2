/*
 * Writes texts, signatures and dates into the attributes of a drawing's block references.
 * writeTitleBlockText fills the fields whose tag equals a key. signTitleBlock looks for tags that
 * contain a node's words, which come from the configuration or the node name, and passes each
 * match to signField or dateField. One SignState is shared by all fields of a signing and gathers
 * what was found and changed. Written texts are narrowed to their field, while a signature that
 * names a picture goes to SignaturePicture.
 */
#include "viewer/titleblock/TitleBlockEditor.h"

#include "platform/drawkit/db/BlockReference.h"
#include "platform/drawkit/db/Database.h"
#include "platform/drawkit/db/DbObject.h"
#include "platform/drawkit/geometry/EntityExtents.h"
#include "platform/drawkit/text/TextEntity.h"
#include "viewer/titleblock/SignaturePicture.h"
#include "viewer/titleblock/TitleTextStyle.h"
#include "viewer/titleblock/ViewerUiConfig.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

using kelto::drawkit::BlockReference;
using kelto::drawkit::Database;
using kelto::drawkit::EntityExtents;
using kelto::drawkit::ObjectId;
using kelto::drawkit::Point3;
using kelto::drawkit::TextEntity;

namespace {

const QStringList titleBlockNames{QStringLiteral("QOX-TITLE"), QStringLiteral("MW_TITLE")};
const QStringList baseInfoNames{QStringLiteral("QOX-BASEINFO"), QStringLiteral("MW_BASEINFO")};
const QString dateWord = QStringLiteral("日期");
const QString timeWord = QStringLiteral("时间");

QString qt(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Compares the whole name without regard to case; a longer name that merely contains one of the
// listed names does not count.
bool isNamed(const QString& name, const QStringList& names)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// A word that may only lead a cell tag ("日期", "时间").
bool absentOrLeading(const QString& tag, const QString& word)
{
    // indexOf gives -1 for an absent word and 0 for a leading one, and both pass. In "审核日期" the
    // date word is at 2, so the tag fails.
    const int at = tag.indexOf(word);
    return at <= 0;
}

bool isStartTag(const QString& tag)
{
    return tag == QStringLiteral("标题栏起始位置") || tag.compare(QLatin1String("TITLE_BLOCK_START_POSITION"), Qt::CaseInsensitive) == 0;
}

bool isScaleTag(const QString& tag)
{
    return tag == QStringLiteral("缩放比例") || tag.compare(QLatin1String("SCALING_INFO"), Qt::CaseInsensitive) == 0;
}

// For the node 审核, "审核[*]" and "日期审核[*]" are cell tags and "审核日期[*]" is not.
bool isCellTag(const QString& tag, const QString& node)
{
    return tag.contains(node) && tag.contains(QLatin1String("[*]")) && absentOrLeading(tag, dateWord)
        && absentOrLeading(tag, timeWord);
}

// Counts in units of twice the text height, hence the half: a brace number of 5 gives 2.5. Zero or
// less selects the caller's fallback.
double braceCells(const QString& tag, double fallback)
{
    const double n = 0.5 * TitleBlockText::readBraceNumber(tag);
    return n > 0 ? n : fallback;
}

} // namespace

// What one signing found so far.
struct TitleBlockEditor::SignState {
    QString node;
    QString signature;
    QString date;
    QString tag1;
    QString tag2;
    // cell and start may be used only while this is true.
    bool cellKnown = false;
    TitleBlockRect cell;
    TitleBlockRect start;
    bool titleBlock = false;
    // Borrowed from signTitleBlock, where it lives for the whole signing, so that all fields share
    // one record of the earlier images.
    SignaturePicture* pictures = nullptr;
    // Set by signature fields alone, even when they need no change; a date field sets changed but
    // not this.
    bool found = false;
    bool changed = false;
};

TitleBlockEditor::TitleBlockEditor(Database& database, kelto::drawkit::TextMetrics& metrics,
                                   const ViewerUiConfig& uiConfig)
    : m_database(database), m_metrics(metrics), m_uiConfig(uiConfig)
{
}

template <typename Visit>
void TitleBlockEditor::forEachAttribute(Visit visit)
{
    // Block records cover the layouts as well as the block definitions, so references nested
    // inside other blocks are visited too. The visitor gets the attribute first and then the
    // reference that owns it.
    for (const ObjectId record : m_database.tableRecords("BLOCK_RECORD")) {
        for (const ObjectId entity : m_database.entities(record)) {
            const kelto::drawkit::DbObject* object = m_database.object(entity);
            if (!object || !object->isType("INSERT"))
                continue;
            const BlockReference reference(m_database, entity);
            for (const ObjectId attribute : reference.attributes())
                visit(attribute, entity);
        }
    }
}

// Looks at block definitions, so a title block counts even when the drawing holds no reference to
// it.
bool TitleBlockEditor::hasTitleBlock() const
{
    for (const ObjectId record : m_database.tableRecords("BLOCK_RECORD")) {
        if (isNamed(qt(m_database.recordName(record)), titleBlockNames))
            return true;
    }
    return false;
}

// Every field with a matching tag is written, in all references or just in those of blockName when
// it is given. The result is true even when no field matches.
bool TitleBlockEditor::writeTitleBlockText(const QString& key, const QString& value, const QString& blockName)
{
    m_titleStyle = TitleTextStyle::choose(m_database);
    if (key.isEmpty())
        return true;
    forEachAttribute([&](ObjectId attribute, ObjectId referenceId) {
        TextEntity text(m_database, attribute);
        const QString tag = qt(text.tag());
        // The whole tag must equal the key, unlike signing, where a tag only has to contain a
        // word.
        if (tag.compare(key, Qt::CaseInsensitive) != 0)
            return;
        if (!blockName.isEmpty()
            && qt(BlockReference(m_database, referenceId).blockName()).compare(blockName, Qt::CaseInsensitive) != 0)
            return;
        // The number gives the width in text heights. Without one, a text 3.5 high gets 2 * 3.5 =
        // 7 when the field has no length of its own.
        double n = TitleBlockText::readBraceNumber(tag);
        if (n <= 0)
            n = 2;
        const double allowed = text.fieldLength() > 0
                                   ? BlockReference(m_database, referenceId).scale().x * text.fieldLength()
                                   : text.height() * n;
        // The new text goes in before fitting, because fitTextToWidth measures what the attribute
        // holds at that moment.
        text.setText(value.toStdString());
        fitTextToWidth(attribute, allowed);
    });
    return true;
}

void TitleBlockEditor::fitTextToWidth(ObjectId attribute, double allowedWidth)
{
    TextEntity text(m_database, attribute);
    double factor = text.widthFactor();
    // The factor is a divisor below, so zero or a tiny value would make the natural width
    // meaningless. It is corrected on the entity before measuring, to keep the measured width and
    // the divisor in step.
    if (factor < 0.2) {
        factor = 0.8;
        text.setWidthFactor(factor);
    }
    // The field's own length takes precedence, so allowedWidth matters just for fields without
    // one. Five percent is kept free as a margin.
    const double cell = 0.95 * (text.fieldLength() > 0 ? text.fieldLength() : allowedWidth);
    EntityExtents extents(m_database, &m_metrics);
    // Natural width is the width at factor 1: a text 48 wide at 0.8 has 60. For a field length of
    // 40 the cell is 38, and the new factor becomes 38 / 60, about 0.63.
    const double natural = extents.of(attribute).width() / factor;
    if (cell > 0 && natural > cell)
        text.setWidthFactor(cell / natural);
}

bool TitleBlockEditor::readTitleBlockInfo(const QString& node, TitleBlockRect& cell, TitleBlockRect& start) const
{
    // Every string contains the empty string, so an empty node would match any tag with "[*]".
    if (node.isEmpty())
        return false;
    QString startText;
    QString cellText;
    for (const ObjectId record : m_database.tableRecords("BLOCK_RECORD")) {
        if (!isNamed(qt(m_database.recordName(record)), baseInfoNames))
            continue;
        // The rectangles are stored as the default texts of attribute definitions in the base-info
        // block. If several tags match, the last one read wins.
        for (const ObjectId entity : m_database.entities(record)) {
            const kelto::drawkit::DbObject* object = m_database.object(entity);
            if (!object || !object->isType("ATTDEF"))
                continue;
            const TextEntity definition(m_database, entity);
            const QString tag = qt(definition.tag());
            if (isStartTag(tag))
                startText = qt(definition.text());
            else if (!isScaleTag(tag) && isCellTag(tag, node))
                cellText = qt(definition.text());
        }
    }
    // Both rectangles are needed. start can already be filled when the cell text fails to parse,
    // so callers must not use either one after false.
    return TitleBlockText::parseTitleBlockRect(startText, start)
        && TitleBlockText::parseTitleBlockRect(cellText, cell);
}

// Decides by the ending alone and does not look for the file. A signature with another ending,
// such as ".png", is written into the field as text.
bool TitleBlockEditor::namesPicture(const QString& signature)
{
    return signature.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
        || signature.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

QString TitleBlockEditor::signatureDate(const QString& date, bool* valid)
{
    *valid = true;
    // An empty date means today. Otherwise exactly eight digits are needed: "20240305" becomes
    // "2024.03.05", while "2024-03-05" clears the valid flag and gives an empty string.
    if (date.isEmpty())
        return QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    if (!eightDigits.match(date).hasMatch()) {
        *valid = false;
        return {};
    }
    return date.left(4) + QLatin1Char('.') + date.mid(4, 2) + QLatin1Char('.') + date.right(2);
}

bool TitleBlockEditor::signTitleBlock(const QString& node, const QString& signature, const QString& date)
{
    m_reviewer = node;
    m_titleStyle = TitleTextStyle::choose(m_database);
    const bool titleBlock = hasTitleBlock();
    // Created before the walk over the attributes, since its constructor records the images that
    // are there before this signing adds any.
    SignaturePicture pictures(m_database, m_drawingPath);
    SignState state;
    state.node = node;
    state.signature = signature;
    state.date = date;
    // The configuration may replace both tag words. When it leaves the first one empty, the node
    // name itself serves as the word to look for.
    m_uiConfig.loadUiConfig(node, titleBlock, state.tag1, state.tag2);
    if (state.tag1.isEmpty())
        state.tag1 = node;
    state.titleBlock = titleBlock;
    // The base-info block is consulted only in drawings with a title block, so a known cell
    // implies a title block further down.
    state.cellKnown = titleBlock && readTitleBlockInfo(node, state.cell, state.start);
    state.pictures = &pictures;

    forEachAttribute([&](ObjectId attribute, ObjectId reference) {
        const QString tag = qt(TextEntity(m_database, attribute).tag());
        // For the node 审核 the tag "审核" matches, and so do "审核签名", "审核员" and "审核者". "审核日期" is
        // turned away here and taken by the date test below.
        const bool isSignature =
            (!state.tag1.isEmpty() && tag.contains(state.tag1) && !tag.contains(node + dateWord)
             && !tag.contains(state.tag1 + dateWord))
            || tag.contains(node + QStringLiteral("签名")) || tag.contains(node + QStringLiteral("员"))
            || tag.contains(node + QStringLiteral("者"));
        if (isSignature)
            signField(attribute, reference, state);
        // The check for an empty word matters: without it, an empty tag2 would be contained in
        // every tag and each attribute would get the date.
        const bool isDate = (!state.tag2.isEmpty() && tag.contains(state.tag2)) || tag.contains(node + dateWord);
        if (isDate)
            dateField(attribute, state);
    });

    // The status is set only when no signature field was found or nothing changed. A field that
    // already holds the signature leads to NothingWritten.
    if (!state.found)
        m_resultStatus = NodeNotFound;
    else if (!state.changed)
        m_resultStatus = NothingWritten;
    return state.changed;
}

// "Already signed" is the same text, not a text that contains the name.
void TitleBlockEditor::signField(ObjectId attribute, ObjectId reference, SignState& state)
{
    state.found = true;
    TextEntity text(m_database, attribute);
    if (qt(text.text()) == state.signature)
        return;
    if (namesPicture(state.signature)) {
        // When the picture cannot be placed, the field keeps its text and style, and the change is
        // not counted.
        if (!placePicture(attribute, reference, state))
            return;
        applyTitleStyle(attribute);
        // Cleared after placement, because the position of the picture depends on whether the
        // field still holds text.
        text.setText("");
        state.changed = true;
        return;
    }
    const double length = text.fieldLength();
    const double height = text.height();
    // Without a field length the width is estimated from the text height: 3.5 with no brace number
    // gives 2 * 3.5 * 2 = 14, and a brace number of 5 gives 17.5.
    const double boxWidth = length > 0 ? BlockReference(m_database, reference).scale().x * length
                                       : 2 * height * braceCells(qt(text.tag()), 2.0);
    text.setText(state.signature.toStdString());
    fitTextToWidth(attribute, boxWidth);
    state.changed = true;
}

// The box is the field's own, or the node's cell when the base-info block
// gives one.
bool TitleBlockEditor::placePicture(ObjectId attribute, ObjectId reference, SignState& state)
{
    const TextEntity text(m_database, attribute);
    const Point3 scale = BlockReference(m_database, reference).scale();
    const double length = text.fieldLength();
    const double height = text.height();
    // Starts from the text position and goes back by just under half the field: x 100 with length
    // 40 gives 80.4. With no length, x stays at the text position.
    Point3 origin{text.position().x - 0.49 * length, text.position().y - 0.49 * height, 0.0};
    double width = length > 0 ? scale.x * length : 2 * height * braceCells(qt(text.tag()), 2.0);
    double boxHeight = 2 * height;
    // The cell's offset is relative to the start position, and both are in block units. With scale
    // 2, start x 10, cell x 5 and width 20, the box begins at 30 and is 40 wide.
    if (state.cellKnown) {
        width = state.cell.w * scale.x;
        boxHeight = state.cell.h * scale.y;
        origin = Point3{scale.x * (state.start.x + state.cell.x), scale.y * (state.start.y + state.cell.y), 0.0};
    }
    return state.pictures->insert(state.node, state.signature, origin, width, boxHeight, attribute,
                                  state.titleBlock, state.cellKnown);
}

void TitleBlockEditor::dateField(ObjectId attribute, SignState& state)
{
    TextEntity text(m_database, attribute);
    if (qt(text.text()) == state.date)
        return;
    const double length = text.fieldLength();
    // A date without length or brace number gets 2.5 units where a signature gets 2: a height of
    // 3.5 gives 17.5.
    const double allowed = length > 0 ? length : 2 * text.height() * braceCells(qt(text.tag()), 2.5);
    // Style and text are both set before fitting, because each of them changes the measured width.
    applyTitleStyle(attribute);
    text.setText(state.date.toStdString());
    fitTextToWidth(attribute, allowed);
    state.changed = true;
}

void TitleBlockEditor::applyTitleStyle(ObjectId attribute)
{
    // Without a chosen style the attribute keeps the one it has.
    if (!m_titleStyle)
        return;
    // Group 7 of the AcDbText part holds the text style by name, so the record name is written,
    // encoded for the drawing.
    if (kelto::drawkit::DbObject* object = m_database.openForChange(attribute))
        object->setValue(7, m_database.encodeText(m_database.recordName(m_titleStyle)), "AcDbText");
}
