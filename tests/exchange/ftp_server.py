#!/usr/bin/env python3
"""A real FTP server for the exchange tests, on 127.0.0.1 and a free port.

Prints "PORT <n>" on its first line once it listens, then serves until killed. Options make
it misbehave the ways a real server on the internet may: drop the connection in the middle
of a file, offer no exact times, list names that must never become local files.
"""
import argparse
import io
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="roaster")
    parser.add_argument("--password", default="secret")
    # Files whose name contains this text break off after --drop-after bytes.
    parser.add_argument("--drop-pattern", default="")
    parser.add_argument("--drop-after", type=int, default=100)
    # Without MLSD and MDTM: only the listing's minutes.
    parser.add_argument("--no-exact-times", action="store_true")
    # Without MLSD only: LIST and MDTM.
    parser.add_argument("--no-mlsd", action="store_true")
    # Extra names the listing shows (no such files exist).
    parser.add_argument("--extra-name", action="append", default=[])
    # TLS with this certificate (PEM holding the key too).
    parser.add_argument("--certfile", default="")
    # Listing fails.
    parser.add_argument("--no-listing", action="store_true")
    args = parser.parse_args()

    class DroppingFile(io.RawIOBase):
        """Reads or takes the first bytes of a file, then closes the client's connection."""

        def __init__(self, inner, channel, limit):
            self.inner = inner
            self.channel = channel
            self.left = limit
            self.name = inner.name

        def read(self, size=-1):
            if self.left <= 0:
                self.channel.close()
                return b""
            data = self.inner.read(min(size if size > 0 else self.left, self.left))
            self.left -= len(data)
            return data

        def write(self, data):
            part = data[: max(self.left, 0)]
            self.left -= len(data)
            self.inner.write(part)
            if self.left <= 0:
                self.channel.close()
            return len(data)

        def close(self):
            self.inner.close()
            super().close()

        @property
        def closed(self):
            return self.inner.closed

    class TestFS(AbstractedFS):
        def open(self, filename, mode):
            f = super().open(filename, mode)
            if args.drop_pattern and args.drop_pattern in os.path.basename(filename):
                return DroppingFile(f, self.cmd_channel, args.drop_after)
            return f

        def format_list(self, basedir, listing, ignore_err=True):
            yield from super().format_list(basedir, listing, ignore_err)
            for name in args.extra_name:
                line = "-rw-r--r--   1 owner    group          10 Jan 05 10:00 %s\r\n" % name
                yield line.encode("utf8", "surrogateescape")

        def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
            yield from super().format_mlsx(basedir, listing, perms, facts, ignore_err)
            for name in args.extra_name:
                line = "type=file;size=10;modify=20260105100000; %s\r\n" % name
                yield line.encode("utf8", "surrogateescape")

    base = FTPHandler
    if args.certfile:
        from pyftpdlib.handlers import TLS_FTPHandler

        base = TLS_FTPHandler
        base.certfile = args.certfile

    class Handler(base):
        abstracted_fs = TestFS
        proto_cmds = dict(base.proto_cmds)
        if args.no_exact_times:
            for command in ("MLSD", "MLST", "MDTM"):
                proto_cmds.pop(command, None)
        if args.no_mlsd:
            for command in ("MLSD", "MLST"):
                proto_cmds.pop(command, None)
        if args.no_listing:
            for command in ("MLSD", "LIST", "NLST"):
                proto_cmds.pop(command, None)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.banner = "Test server ready."
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    try:
        server.serve_forever(handle_exit=True)
    finally:
        server.close_all()


if __name__ == "__main__":
    sys.exit(main())
