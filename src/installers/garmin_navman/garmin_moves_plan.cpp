/*
 * Describes, as a fixed list of steps, how the staged Garmin files get from "Garmin\" into the
 * folders the unit uses. Nothing here touches a drive: the list is data for a walker that carries
 * out each step in order. One list serves both models, each step being tagged with the model it
 * belongs to and filtered by appliesTo. The list of moved files is read back from the same steps,
 * so it cannot drift from what the plan copies.
 */
#include "installers/garmin_navman/garmin_moves_plan.h"

#include "installers/garmin_navman/garmin_navman_files.h"

#include <array>

namespace tarvel {

namespace {

using Op = GarminMoveStep::Op;
using Model = GarminMoveStep::Model;

// The progress captions of the status line: one, two and three dots.
enum Dots { kOneDot, kTwoDots, kThreeDots };
const QString &dots(Dots count)
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order must follow Dots, which is used as the index.
    static const std::array<QString, 3> captions{{
        QString::fromUtf8("Vérification des droits ."),
        QString::fromUtf8("Vérification des droits .."),
        QString::fromUtf8("Vérification des droits ..."),
    }};
    return captions[count];
}

// Appends steps in call order. The model is a sticky setting: it is stamped on every step added
// after model() until the next model() call.
class PlanBuilder {
public:
    void model(Model model) { m_model = model; }
    void op(Op op, const QString &text = QString(), InstalledFolder into = InstalledFolder::Poi)
    {
        m_steps.push_back({op, m_model, text, into});
    }
    void caption(const QString &text) { op(Op::Caption, text); }
    void caption(Dots count) { caption(dots(count)); }
    void events() { op(Op::LetEventsRun); }
    void copy(const QString &file, InstalledFolder into = InstalledFolder::Poi)
    {
        op(Op::Copy, file, into);
    }
    void deleteStaged(const QString &file) { op(Op::DeleteStaged, file); }
    // The move of one POI file: copy, its caption, events, delete.
    void move(const QString &file, Dots afterCopy)
    {
        // The delete comes last because DeleteStaged depends on the outcome of the copy: the
        // staged file may go only once its copy succeeded.
        copy(file);
        caption(afterCopy);
        events();
        deleteStaged(file);
    }
    void moveClasses(ClassSeries series, Dots afterCopy)
    {
        // The names come from the same rows the download uses, so the moves look for exactly the
        // files that were staged.
        for (const InstallFileRow &row : garminClassRows(series))
            move(row.fileName, afterCopy);
    }

    std::vector<GarminMoveStep> steps() const { return m_steps; }

private:
    std::vector<GarminMoveStep> m_steps;
    // Starts as Any, so the opening steps of the plan run for both models.
    Model m_model = Model::Any;
};

// The files after the first two categories, each moved as: copy, a caption,
// events, delete, a second caption, events.
struct LaterMove {
    QString file;
    Dots afterCopy;
    Dots afterDelete;
};

std::vector<GarminMoveStep> buildPlan()
{
    const QString cyclops = garminExtraRow(GarminExtra::Cyclope).fileName;
    const QString picture320 = garminExtraRow(GarminExtra::EcranAccueil320).fileName;
    const QString picture480 = garminExtraRow(GarminExtra::EcranAccueil480N2).fileName;
    // Takes only the name from the row; the moves need neither its server folder nor its caption.
    const auto category = [](CategoryIndex c) { return garminCategoryRow(c).fileName; };

    PlanBuilder plan;
    plan.op(Op::DisableQuit);
    plan.events();
    plan.op(Op::CreateFolder, QStringLiteral("Garmin\\poi"));
    plan.events();
    plan.caption(kOneDot);
    plan.events();

    // Weight: one file, or one per class on older models.
    plan.model(Model::Normal);
    // For a normal model this walks as: copy "Tarvel-charge.gpi", show two dots, run events,
    // delete the staged file. An older model skips all of it and takes the class files below.
    plan.move(category(kCharge), kTwoDots);
    plan.events();
    plan.model(Model::Older);
    plan.moveClasses(ClassSeries::Weight, kTwoDots);

    // Height: likewise.
    plan.model(Model::Normal);
    plan.caption(kThreeDots);
    plan.move(category(kHauteur), kOneDot);
    plan.model(Model::Older);
    plan.moveClasses(ClassSeries::Height, kOneDot);

    // Back to both models. Without this, everything below would stay tagged Older and a normal
    // model would skip it.
    plan.model(Model::Any);
    plan.caption(kTwoDots);
    plan.events();

    // The dots carry on the cycle from the two dots just shown: three, one, then two, three, then
    // one, two, and so on. A row added or moved breaks that rhythm, though not the moves.
    const std::array<LaterMove, 8> laterMoves{{
        {cyclops, kThreeDots, kOneDot},
        {category(kLargeur), kTwoDots, kThreeDots},
        {category(kLavage), kOneDot, kTwoDots},
        {category(kLongueur), kThreeDots, kOneDot},
        {category(kParking), kTwoDots, kThreeDots},
        {category(kRelais), kOneDot, kTwoDots},
        {category(kSection), kThreeDots, kOneDot},
        {category(kStation), kTwoDots, kThreeDots},
    }};
    for (const LaterMove &later : laterMoves) {
        plan.move(later.file, later.afterCopy);
        plan.caption(later.afterDelete);
        plan.events();
    }

    // The welcome pictures.
    plan.op(Op::CreateFolder, QStringLiteral("jpeg"));
    // The target must be given, since copy() defaults to the POI folder. "jpeg" above and "JPEG\"
    // in the copy path are one folder, as Windows ignores case in file names.
    plan.copy(picture320, InstalledFolder::Jpeg);
    plan.caption(kOneDot);
    plan.deleteStaged(picture320);
    plan.events();
    plan.caption(QStringLiteral("Enregistrement du produit"));
    plan.events();
    plan.copy(picture480, InstalledFolder::Jpeg);
    plan.caption(kTwoDots);
    plan.deleteStaged(picture480);
    plan.events();

    for (const Dots count : {kThreeDots, kOneDot, kTwoDots}) {
        plan.caption(count);
        plan.events();
    }
    // Clean-up: the product's other installed files (the other model's class
    // files, older products, the base data file) go only now, and only once
    // every file of the list above is in place.
    plan.op(Op::DeleteInstalled, QStringLiteral("Tarvel*.*"));
    // Needs its own step because "korv.gpi" does not match "Tarvel*.*".
    plan.op(Op::DeleteInstalled, garminExtraRow(GarminExtra::Korv).fileName);
    plan.op(Op::EnableQuit);
    return plan.steps();
}

} // namespace

QString installedFolderPath(InstalledFolder folder)
{
    // The final backslash lets a file name be appended directly.
    return folder == InstalledFolder::Poi ? QStringLiteral("Garmin\\poi\\") : QStringLiteral("JPEG\\");
}

QString garminStagingPath()
{
    return unitFolderPath(UnitFolder::GarminStaging);
}

const std::vector<GarminMoveStep> &garminMovePlan()
{
    static const std::vector<GarminMoveStep> plan = buildPlan();
    return plan;
}

QStringList garminMovedFiles(bool ancienModele, InstalledFolder folder)
{
    // The pictures are tagged Any, so Jpeg gives the same two names for either model. Poi gives a
    // normal model ten: charge, hauteur and the eight later moves; an older model gets the class
    // files in place of the first two.
    QStringList files;
    for (const GarminMoveStep &step : garminMovePlan()) {
        if (step.op == Op::Copy && step.into == folder && step.appliesTo(ancienModele))
            files << step.text;
    }
    return files;
}

} // namespace tarvel
