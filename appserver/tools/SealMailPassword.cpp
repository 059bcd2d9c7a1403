// ptolvex-mail-seal: prints the value to store in GN_USUAR.PAS_MBOX for a mailbox password read from
// standard input (one line), sealed with the server's mail key (PTOLVEX_MAIL_KEY or
// PTOLVEX_MAIL_KEY_FILE, as the server reads it). The password is never taken from the command line,
// where other users of the machine could see it.
#include "appserver/methods/MailMethods.h"

#include <QTextStream>

#include <cstdio>

int main() {
    const auto key = appserver::MailMethods::mailKey();
    if (!key) {
        std::fprintf(stderr, "ptolvex-mail-seal: falta la clave de correo (PTOLVEX_MAIL_KEY o "
                             "PTOLVEX_MAIL_KEY_FILE, 64 dígitos hexadecimales)\n");
        return 2;
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    if (password.isEmpty()) {
        std::fprintf(stderr, "ptolvex-mail-seal: no se leyó ninguna contraseña de la entrada estándar\n");
        return 2;
    }
    std::printf("%s\n", appserver::MailMethods::seal(*key, password).toLatin1().constData());
    return 0;
}
