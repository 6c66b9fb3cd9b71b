"""A loopback SMTP server for the mail tests: AUTH LOGIN against one user and password, optional
STARTTLS (required when a certificate is given). Each received message is written to FOLDER as
NNN.eml (the text as received) and NNN.json (envelope sender, recipients, the credentials AUTH
carried, whether TLS was on, and the message as Python's e-mail parser reads it: decoded headers,
content type, charset and body). Prints "PORT <n>" once listening; stops when standard input closes
or on SIGTERM."""

import argparse
import email
import email.policy
import json
import logging
import os
import signal
import socket
import ssl
import warnings
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    warnings.simplefilter("ignore", DeprecationWarning)
    # aiosmtpd warns about its own deprecated attribute on every login.
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    ap = argparse.ArgumentParser()
    ap.add_argument("--folder", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    args = ap.parse_args()

    class Handler:
        count = 0

        async def handle_DATA(self, server, session, envelope):
            Handler.count += 1
            base = os.path.join(args.folder, "%03d" % Handler.count)
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content or envelope.content)
            auth = session.auth_data
            info = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "login": auth.login.decode("utf-8") if isinstance(auth, LoginPassword) else None,
                "password": auth.password.decode("utf-8") if isinstance(auth, LoginPassword) else None,
                "tls": session.ssl is not None,
            }
            message = email.message_from_bytes(envelope.original_content or envelope.content,
                                               policy=email.policy.default)
            info["headers"] = {k.lower(): str(v) for k, v in message.items()}
            info["content_type"] = message.get_content_type()
            info["charset"] = message.get_content_charset()
            info["body"] = message.get_content()
            with open(base + ".tmp", "w", encoding="utf-8") as f:
                json.dump(info, f)
            os.replace(base + ".tmp", base + ".json")
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (mechanism == "LOGIN" and isinstance(auth_data, LoginPassword)
              and auth_data.login.decode("utf-8") == args.user
              and auth_data.password.decode("utf-8") == args.password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    tls = {}
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
        tls = {"tls_context": context, "require_starttls": True}

    port = free_port()
    controller = Controller(Handler(), hostname="127.0.0.1", port=port, server_hostname="localhost",
                            authenticator=authenticator, auth_require_tls=bool(args.cert), **tls)
    controller.start()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        print("PORT %d" % port, flush=True)
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
