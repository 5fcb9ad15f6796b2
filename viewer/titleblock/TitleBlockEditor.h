#pragma once
#include "platform/drawkit/db/ObjectId.h"
#include "viewer/titleblock/TitleBlockText.h"

#include <QString>

#include <cstdint>

namespace kelto::drawkit {
class Database;
class TextMetrics;
} // namespace kelto::drawkit
class ViewerUiConfig;

// Writes values and signatures into the title blocks of a drawing: the
// attributes of every block reference in every block, found by their tags,
// each written text fitted into its cell. Nothing is saved here.
class TitleBlockEditor {
public:
    // Result status values of a signing.
    enum Status : std::int32_t { NodeNotFound = 1, NothingWritten = 2 };

    TitleBlockEditor(kelto::drawkit::Database& database, kelto::drawkit::TextMetrics& metrics,
                     const ViewerUiConfig& uiConfig);

    // Writes `value` into every attribute tagged `key` (without case), of
    // the references to `blockName` (without case) only when one is given.
    bool writeTitleBlockText(const QString& key, const QString& value, const QString& blockName = QString());
    // Writes the signature (a name) and the date of approval node `node`;
    // true when some attribute changed. A signature that names a picture
    // (".jpg", ".jpeg") places the picture in the field's cell and empties
    // the field; a picture that cannot be placed counts as not written.
    bool signTitleBlock(const QString& node, const QString& signature, const QString& date);
    // The node's signature cell and the title block's start position from
    // the base-info block definition.
    bool readTitleBlockInfo(const QString& node, TitleBlockRect& cell, TitleBlockRect& start) const;
    // Fits the attribute's text into `allowedWidth` (or its field length).
    void fitTextToWidth(kelto::drawkit::ObjectId attribute, double allowedWidth);

    bool hasTitleBlock() const;
    // "yyyy.MM.dd" from an eight-digit date, today's date for an empty one,
    // nothing (and `valid` false) for any other text.
    static QString signatureDate(const QString& date, bool* valid);
    // A signature that names a picture (".jpg", ".jpeg") rather than a person.
    static bool namesPicture(const QString& signature);
    // The file the drawing is saved to: signature pictures go beside it.
    void setDrawingPath(const QString& path) { m_drawingPath = path; }
    const QString& reviewer() const { return m_reviewer; }
    std::int32_t resultStatus() const { return m_resultStatus; }
    void setResultStatus(std::int32_t status) { m_resultStatus = status; }
    kelto::drawkit::ObjectId titleTextStyle() const { return m_titleStyle; }

private:
    struct SignState;
    template <typename Visit>
    void forEachAttribute(Visit visit);
    void signField(kelto::drawkit::ObjectId attribute, kelto::drawkit::ObjectId reference, SignState& state);
    bool placePicture(kelto::drawkit::ObjectId attribute, kelto::drawkit::ObjectId reference, SignState& state);
    void dateField(kelto::drawkit::ObjectId attribute, SignState& state);
    void applyTitleStyle(kelto::drawkit::ObjectId attribute);

    kelto::drawkit::Database& m_database;
    kelto::drawkit::TextMetrics& m_metrics;
    const ViewerUiConfig& m_uiConfig;
    QString m_drawingPath;
    QString m_reviewer;
    std::int32_t m_resultStatus = 0;
    kelto::drawkit::ObjectId m_titleStyle;
};
