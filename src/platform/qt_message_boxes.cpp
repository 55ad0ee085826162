/*
 * Shows modal Qt boxes titled with the application name: a plain message with OK, and a question
 * with French button words.
 */
#include "platform/qt_message_boxes.h"

#include <QPushButton>
#include <QMessageBox>

namespace tarvel {

void QtMessageBoxes::information(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), text,
                    QMessageBox::Ok);
    box.exec();
}

bool QtMessageBoxes::askYesNo(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle), text);
    QAbstractButton *yes = box.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
    box.exec();
    // Only choosing "Oui" gives true; dismissing the box counts as no.
    return box.clickedButton() == yes;
}

} // namespace tarvel
