/*
 * Declares the Qt implementation of the MessageBoxes interface, for messages and yes/no questions.
 */
#pragma once

#include "platform/message_boxes.h"

namespace tarvel {

class QtMessageBoxes : public MessageBoxes {
public:
    void information(const QString &text) override;
    bool askYesNo(const QString &text) override;
};

} // namespace tarvel
