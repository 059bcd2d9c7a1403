// The host shell's log-in dialog: the clerk starts on the password, the launcher's values wait folded
// away and come back unchanged, a refusal is shown and clears the password.
#include "host/LoginDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Builds the log-in dialog from one set of launcher options and drives it through its child
// widgets, which are found by object name, so a renamed widget fails the test. launcherValues()
// gives options with a user but no password. The test opens the folded part, types a password,
// reads values() back and then hands the dialog a refusal. A second dialog without a user checks
// where the focus goes.
HostOptions launcherValues() {
    HostOptions options;
    options.server = QStringLiteral("127.0.0.1:8450");
    options.user = QStringLiteral("admin");
    options.rights = QStringLiteral("1DSSSSSSSSS0");
    options.condition = QStringLiteral("COD_FLUJ=4");
    options.clientVersion = QStringLiteral("14.0;2026-12-27");
    return options;
}

TEST(LoginDialogTest, StartsOnThePasswordWithTheLaunchersValuesFoldedAway) {
    // QApplication keeps referring to argc and argv, so they are declared before it and outlive
    // it.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    LoginDialog dialog(launcherValues());
    dialog.show();
    // Showing a window and giving it focus settle through events, so these are handled before the
    // focus is read.
    QApplication::processEvents();
    auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("password"));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(dialog.focusWidget(), password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    auto* advanced = dialog.findChild<QWidget*>(QStringLiteral("advanced"));
    ASSERT_NE(advanced, nullptr);
    EXPECT_FALSE(advanced->isVisible()) << "rights, condition and version are not the clerk's";
    auto* toggle = dialog.findChild<QToolButton*>(QStringLiteral("advancedToggle"));
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    EXPECT_TRUE(advanced->isVisible());

    password->setText(QStringLiteral("secreta"));
    const HostOptions values = dialog.values();
    EXPECT_EQ(values.password, QStringLiteral("secreta"));
    EXPECT_EQ(values.rights, QStringLiteral("1DSSSSSSSSS0"));
    EXPECT_EQ(values.condition, QStringLiteral("COD_FLUJ=4"));
    EXPECT_EQ(values.clientVersion, QStringLiteral("14.0;2026-12-27"));

    // The password still holds "secreta" here, so the empty text checked below can only come from
    // setMessage().
    dialog.setMessage(QString::fromUtf8("Usuario o contraseña no válidos.\nIntento 2 de 3."));
    auto* message = dialog.findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(password->text().isEmpty()) << "the refused password is not offered again";

    HostOptions noUser = launcherValues();
    // Nothing but the user differs from the first dialog, so the change of focus comes from that.
    noUser.user.clear();
    LoginDialog asksUser(noUser);
    asksUser.show();
    QApplication::processEvents();
    EXPECT_NE(asksUser.focusWidget(), asksUser.findChild<QLineEdit*>(QStringLiteral("password")))
        << "without a user the user comes first";
}

} // namespace
