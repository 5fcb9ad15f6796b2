/*
 * Runs the about box three times, twice with plug-in details and once with a version alone, while
 * an answerer photographs and closes each one. The agreement path is set on the shared language
 * manager before each box is built.
 */
#include "AboutScenes.h"

#include "Gallery.h"
#include "GalleryAnswerer.h"

#include "foundation/CfunLanguageManager.h"
#include "widgets/DlgAbout.h"

#include <QMap>
#include <QString>

namespace {

void shootAbout(GalleryAnswerer& answers, const QString& name, const QString& agreementTag,
                const QMap<QString, QString>& info)
{
    CfunLanguageManager::instance()->updateAgreementPath(agreementTag);
    // The name must be queued before exec(), because the picture is taken while the dialog runs;
    // without it the file would be named after the dialog's class.
    answers.expect(name);
    DlgAbout about(info);
    about.exec();
}

} // namespace

void shootAboutScenes(Gallery& gallery)
{
    // One answerer serves all three boxes and gives way to the previous one when this function
    // returns.
    GalleryAnswerer answers(gallery);
    const QMap<QString, QString> plugin{{QStringLiteral("SOFT_Name"), QStringLiteral("Draftlink2018")},
                                        {QStringLiteral("SOFT_Version"), QStringLiteral("1.0.0")},
                                        {QStringLiteral("SOFT_Company"), QStringLiteral("Merrow Kelto")}};
    shootAbout(answers, QStringLiteral("about_zh_CN"), QStringLiteral("zh_CN"), plugin);
    shootAbout(answers, QStringLiteral("about_en_US"), QStringLiteral("en_US"), plugin);
    shootAbout(answers, QStringLiteral("about_without_plugin_name_and_agreement"), QStringLiteral("missing"),
               {{QStringLiteral("SOFT_Version"), QStringLiteral("1.0.0")}});
}
