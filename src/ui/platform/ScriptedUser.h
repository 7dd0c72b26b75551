// SPDX-License-Identifier: MIT
// A user who answers the program's questions from a script and writes down everything the
// program showed, for tests that read like a session at the keyboard.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "ui/platform/ModalRunner.h"

class QDialog;

namespace tarnek::platform {

class ScriptedUser : public ModalRunner {
public:
    ScriptedUser();            // installs itself
    ~ScriptedUser() override;  // puts the real runner back

    // "Expect message X, answer Yes."
    ScriptedUser& ExpectMessage(const QString& text, Reply answer = Reply::Ok);
    // A modal dialog (by its template number, or 0 for any); `act` types and presses buttons.
    // A dialog still open after `act` is cancelled.
    ScriptedUser& ExpectDialog(int templateId, std::function<void(QDialog&)> act);
    // A file dialog; nothing answers Cancel.
    ScriptedUser& ExpectOpenFile(std::optional<QString> path);
    ScriptedUser& ExpectSaveFile(std::optional<QString> path);

    // Every box, dialog and file dialog in the order shown, e.g. "message: Save Current File".
    const QStringList& Transcript() const { return transcript_; }
    // What went against the script: a question nobody expected, a wrong text.
    const QStringList& Failures() const { return failures_; }
    bool ScriptDone() const { return steps_.empty(); }
    // The captions and icons of the message boxes, as shown.
    const QStringList& MessageCaptions() const { return captions_; }
    // The text under each message's first line (empty for most), as shown.
    const QStringList& MessageDetails() const { return details_; }
    bool AnyMessageHadIcon() const { return iconSeen_; }
    const std::optional<FileDialogRequest>& LastFileRequest() const { return lastFileRequest_; }

    Reply RunMessageBox(QMessageBox& box, Buttons buttons) override;
    int RunDialog(QDialog& dialog) override;
    std::optional<QString> RunFileDialog(const FileDialogRequest& request, QWidget* parent) override;

private:
    struct Step {
        enum class Kind { Message, Dialog, OpenFile, SaveFile } kind;
        QString text;
        Reply answer = Reply::Ok;
        int templateId = 0;
        std::function<void(QDialog&)> act;
        std::optional<QString> path;
    };
    std::optional<Step> Next(Step::Kind kind, const QString& shown);

    std::deque<Step> steps_;
    QStringList transcript_;
    QStringList failures_;
    QStringList captions_;
    QStringList details_;
    bool iconSeen_ = false;
    std::optional<FileDialogRequest> lastFileRequest_;
};

}  // namespace tarnek::platform
