// SPDX-License-Identifier: MIT
#include "ui/platform/ScriptedUser.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>

namespace tarnek::platform {
namespace {

QString ReplyName(Reply reply) {
    switch (reply) {
        case Reply::Ok: return QStringLiteral("OK");
        case Reply::Cancel: return QStringLiteral("Cancel");
        case Reply::Yes: return QStringLiteral("Yes");
        case Reply::No: return QStringLiteral("No");
    }
    return {};
}

bool Offers(Buttons buttons, Reply reply) {
    switch (buttons) {
        case Buttons::Ok: return reply == Reply::Ok;
        case Buttons::OkCancel: return reply == Reply::Ok || reply == Reply::Cancel;
        case Buttons::YesNo: return reply == Reply::Yes || reply == Reply::No;
        case Buttons::YesNoCancel: return reply != Reply::Ok;
    }
    return false;
}

}  // namespace

ScriptedUser::ScriptedUser() { InstallModalRunner(this); }
ScriptedUser::~ScriptedUser() { InstallModalRunner(nullptr); }

ScriptedUser& ScriptedUser::ExpectMessage(const QString& text, Reply answer) {
    steps_.push_back(Step{Step::Kind::Message, text, answer, 0, {}, {}});
    return *this;
}

ScriptedUser& ScriptedUser::ExpectDialog(int templateId, std::function<void(QDialog&)> act) {
    steps_.push_back(Step{Step::Kind::Dialog, {}, Reply::Ok, templateId, std::move(act), {}});
    return *this;
}

ScriptedUser& ScriptedUser::ExpectOpenFile(std::optional<QString> path) {
    steps_.push_back(Step{Step::Kind::OpenFile, {}, Reply::Ok, 0, {}, std::move(path)});
    return *this;
}

ScriptedUser& ScriptedUser::ExpectSaveFile(std::optional<QString> path) {
    steps_.push_back(Step{Step::Kind::SaveFile, {}, Reply::Ok, 0, {}, std::move(path)});
    return *this;
}

std::optional<ScriptedUser::Step> ScriptedUser::Next(Step::Kind kind, const QString& shown) {
    transcript_ << shown;
    if (steps_.empty() || steps_.front().kind != kind) {
        failures_ << QStringLiteral("unexpected %1").arg(shown);
        return std::nullopt;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    return step;
}

Reply ScriptedUser::RunMessageBox(QMessageBox& box, Buttons buttons) {
    captions_ << box.windowTitle();
    details_ << box.informativeText();
    const auto* detailLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (detailLabel && detailLabel->textFormat() != Qt::PlainText) failures_ << QStringLiteral("detail not plain text");
    if (box.icon() != QMessageBox::NoIcon) iconSeen_ = true;
    const std::optional<Step> step = Next(Step::Kind::Message, QStringLiteral("message: ") + box.text());
    const Reply cancelling = buttons == Buttons::Ok ? Reply::Ok : buttons == Buttons::YesNo ? Reply::No : Reply::Cancel;
    if (!step) return cancelling;
    if (step->text != box.text()) failures_ << QStringLiteral("expected message: ") + step->text;
    if (!Offers(buttons, step->answer)) {
        failures_ << QStringLiteral("no %1 button on: %2").arg(ReplyName(step->answer), box.text());
        return cancelling;
    }
    transcript_.last() += QStringLiteral(" -> ") + ReplyName(step->answer);
    return step->answer;
}

int ScriptedUser::RunDialog(QDialog& dialog) {
    const int id = dialog.property("templateId").toInt();
    const std::optional<Step> step =
        Next(Step::Kind::Dialog, QStringLiteral("dialog %1: %2").arg(id).arg(dialog.windowTitle()));
    if (!step) return QDialog::Rejected;
    if (step->templateId != 0 && step->templateId != id)
        failures_ << QStringLiteral("expected dialog %1").arg(step->templateId);
    dialog.setResult(QDialog::Rejected);
    dialog.show();  // what the dialog does on opening happens, as for the real user
    if (step->act) step->act(dialog);
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
}

std::optional<QString> ScriptedUser::RunFileDialog(const FileDialogRequest& request, QWidget*) {
    lastFileRequest_ = request;
    const bool save = request.kind == FileDialogRequest::Kind::Save;
    const std::optional<Step> step =
        Next(save ? Step::Kind::SaveFile : Step::Kind::OpenFile,
             QStringLiteral("%1 file dialog: %2").arg(save ? "save" : "open", request.initialName));
    if (!step) return std::nullopt;
    transcript_.last() += QStringLiteral(" -> ") + step->path.value_or(QStringLiteral("Cancel"));
    return step->path;
}

}  // namespace tarnek::platform
