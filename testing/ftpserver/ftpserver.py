#!/usr/bin/python3
"""An FTP server for tests, on Debian's python3-pyftpdlib. Run with
/usr/bin/python3:

    ftpserver.py --home DIR --user NAME --password TEXT [--log FILE] [--stall NAME]...

Listens on 127.0.0.1 at a port the system chooses and prints "port N" first.
Serves one account whose home is DIR (read and write). --log appends every
command the clients send, one per line, with the password blanked. --stall
NAME makes a download of any file called NAME begin and then send nothing,
so clients see a transfer that stalls."""

import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def handler_class(log_path, stalled):
    class TestHandler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            if log_path:
                shown = "PASS ***" if cmd == "PASS" else line
                with open(log_path, "a", encoding="utf-8") as log:
                    log.write(shown + "\n")
            super().pre_process_command(line, cmd, arg)

        def ftp_RETR(self, file):
            if os.path.basename(file) in stalled:
                self.respond("150 File status okay. About to open data connection.")
                return None
            return super().ftp_RETR(file)

    return TestHandler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--log")
    parser.add_argument("--stall", action="append", default=[])
    options = parser.parse_args()
    logging.basicConfig(level=logging.WARNING)

    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, options.home, perm="elradfmwMT")
    handler = handler_class(options.log, set(options.stall))
    handler.authorizer = authorizer
    handler.use_encoding = "utf8"
    handler.banner = "test server ready"
    handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), handler)
    print("port %d" % server.socket.getsockname()[1], flush=True)
    try:
        server.serve_forever(handle_exit=True)
    finally:
        server.close_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())
