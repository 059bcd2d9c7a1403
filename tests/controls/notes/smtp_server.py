#!/usr/bin/python3
"""A loopback SMTP server for the notes mail tests (aiosmtpd).

usage: smtp_server.py MODE OUTDIR [CERT KEY]
MODE: plain (AUTH allowed without TLS), starttls (STARTTLS required before AUTH), ssl (implicit TLS),
silent (accepts connections and never answers). Accepts one user "buzon@ptolvex.test" with the
password "clave-buzon". Binds 127.0.0.1 on a free port and prints "LISTO <port>" once it serves.
Every message received is written to OUTDIR/<n>.eml; every connection appends a line to
OUTDIR/connections.txt; the envelope of each message goes to OUTDIR/<n>.json.
"""
import asyncio
import base64
import email
import email.policy
import json
import os
import socket
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

USER = b"buzon@ptolvex.test"
PASSWORD = b"clave-buzon"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == USER and auth_data.password == PASSWORD
    if ok:
        session.ptolvex_login = auth_data.login.decode()
    return AuthResult(success=ok, handled=False)


class Handler:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.outdir, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        message = email.message_from_bytes(envelope.original_content or envelope.content, policy=email.policy.default)
        body = ""
        attachments = []
        for part in message.walk():
            if part.is_multipart():
                continue
            if part.get_filename():
                attachments.append({"name": part.get_filename(),
                                    "data": base64.b64encode(part.get_payload(decode=True)).decode()})
            elif part.get_content_type() == "text/plain":
                body = part.get_payload(decode=True).decode("utf-8")
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_to": envelope.rcpt_tos,
                       "subject": str(message["Subject"]), "from": str(message["From"]), "to": str(message["To"]),
                       "login": getattr(session, "ptolvex_login", ""),
                       "body": body, "attachments": attachments}, f)
        return "250 OK"


class CountingSMTP(SMTP):
    async def _handle_client(self):
        with open(os.path.join(self.event_handler.outdir, "connections.txt"), "a") as f:
            f.write("connection\n")
        await super()._handle_client()


def main():
    mode, outdir = sys.argv[1], sys.argv[2]
    cert = sys.argv[3] if len(sys.argv) > 3 else None
    key = sys.argv[4] if len(sys.argv) > 4 else None
    os.makedirs(outdir, exist_ok=True)
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    port = sock.getsockname()[1]
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    handler = Handler(outdir)

    context = None
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)

    if mode == "silent":
        async def never(reader, writer):
            with open(os.path.join(outdir, "connections.txt"), "a") as f:
                f.write("connection\n")
            await asyncio.sleep(3600)
        server = loop.run_until_complete(asyncio.start_server(never, sock=sock))
    else:
        def factory():
            if mode == "plain":
                return CountingSMTP(handler, authenticator=authenticator, auth_require_tls=False)
            if mode == "starttls":
                return CountingSMTP(handler, authenticator=authenticator, tls_context=context, require_starttls=True)
            return CountingSMTP(handler, authenticator=authenticator, auth_require_tls=False)
        server = loop.run_until_complete(
            loop.create_server(factory, sock=sock, ssl=context if mode == "ssl" else None))
    print("LISTO %d" % port, flush=True)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
