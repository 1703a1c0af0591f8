#!/usr/bin/env python3
"""A local stand-in for the update service, for the tests (Python 3 standard library only).

One instance listens on 127.0.0.1 in one of two roles:

  service  answers the seven SOAP operations over HTTP, or HTTPS with --tls-cert
           (a client certificate may be required; --tls-max 1.1 offers only
           TLS 1.0 and 1.1), from a small catalogue or
           from answers that a test scripts per operation: canned bodies, SOAP
           faults, HTTP errors, delays, dropped connections, malformed XML.
  proxy    an HTTP proxy with optional Basic authentication: absolute-URI
           requests are forwarded, CONNECT is tunnelled; only to 127.0.0.1.

Every request is logged before it is answered, byte for byte, as
<log-dir>/req-NNNN.head and req-NNNN.body (NNNN counts from 0001), with the
number of the connection it came on (from 1) in req-NNNN.conn, followed by
" resumed" when that connection's TLS session was a resumed one.

By default the service answers one request per connection and closes it
("Connection: close"). With --keep-alive it keeps an HTTP/1.1 connection open
for further requests unless the client asks to close it; an answer that drops
the connection or is sent raw still closes it.

Start-up and control (tests/server/TestServer.h drives this):
  * the instance binds two free ports (service and control) and writes
    "<port> <control-port>\\n" to --port-file;
  * the test connects to the control port and keeps that connection open for
    the instance's life; when it closes (the test ended or crashed) the
    instance exits. Without a control connection within --attach-timeout
    seconds it exits as well;
  * over it the test sends one JSON object per line and reads one line back
    ("ok" or "error <text>"):
      {"op": "answers", "action": "GetPrices", "answers": [ANSWER, ...]}
          queue answers for an operation ("*" = any request); each request
          takes the next one, an answer with "repeat": true stays; when the
          queue is empty the catalogue answers;
      {"op": "catalogue", ...}   merge catalogue keys (see DEFAULT_CATALOGUE);
      {"op": "clear"}            drop queued answers, empty the request log;
      {"op": "files", "files": {PATH: FILE, ...}}
                                 serve GET and HEAD requests for these paths
                                 (downloads, e.g. of background transfers);
      {"op": "release", "gate": NAME}
                                 let the answers held at that gate go (and
                                 any that reach it later);
      {"op": "stop"}             stop serving; the control connection closes
                                 once the instance has shut down.

ANSWER keys (all optional):
  "status" int, "reason" str    HTTP status (200; 500 for a fault)
  "body" str                    XML put inside soap:Body
  "envelope" str                the whole HTTP body, sent as it is
  "raw" str                     the whole HTTP response, sent as it is
  "fault" {"code", "string", "detail"}  a SOAP 1.1 fault
  "headers" {name: value}       extra response headers
  "delay" float                 seconds to wait before answering
  "hold" str                    wait before answering until the gate of that
                                name is released (at most 120 s)
  "drop" true                   close the connection without answering
  "repeat" true                 stays at the head of the queue

FILE keys: "content" str (sent as UTF-8), "status" int (e.g. 404: an error
page instead), "hold" str (the headers and the first half of the content go
out at once, the rest only after the gate of that name is released, at most
120 s later, so the download stays in transfer until the test lets it end).
Unknown paths answer 404.

Demo mode (scripts/run): --demo FILE (tests/server/demo/programs.json) serves
the catalogue of that file's programs and news, needs no control connection,
and runs until it is ended (SIGTERM or SIGINT). A program of the file is known
to the service when it has a "service" object: its fields are those of
ProductInfosV4 (MessageInfos lists news ids of the file's "messages"); the
maker, home page, information and download links, and for commercial programs
a purchase link, are filled in from the uninstall entry.
"""

import argparse
import base64
import copy
import json
import os
import re
import select
import signal
import socket
import socketserver
import ssl
import sys
import threading
import time
import warnings
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

SERVICE_NS = "http://www.quellbrook.com/Ferrowick"
ENVELOPE_NS = "http://schemas.xmlsoap.org/soap/envelope/"
OPERATIONS = (
    "GetLastServerUpdate", "GetMessagesV2", "GetPrices", "GetProductsInfosV4",
    "GetProductInfosAfterLookup", "RateProduct", "SendMyQBData",
)
MAX_HEAD = 64 * 1024
MAX_BODY = 16 * 1024 * 1024

# The catalogue that default answers come from. Products are keyed by the Name
# that a ProductPropertiesV3 of a request carries; their fields are children of
# ProductInfosV4 (RequestId is taken from the request). Lists give the items of
# the array children: Requirements a list of texts, InfoInfos/DownloadInfos/
# BuyInfos/MessageInfos/VersionPatterns lists of objects.
DEFAULT_CATALOGUE = {
    "last_update": "2024-05-01T12:00:00Z",
    "messages": [
        {"Url": "http://127.0.0.1/news/1", "ExternUrl": "http://127.0.0.1/ext/1", "Title": "First news",
         "Date": "2024-04-30T08:00:00Z", "Type": "news", "Id": 1, "CultureName": "en-US"},
        {"Url": "http://127.0.0.1/news/2", "ExternUrl": "http://127.0.0.1/ext/2", "Title": "Second news",
         "Date": "2024-04-29T08:00:00Z", "Type": "info", "Id": 2, "CultureName": "en-US"},
    ],
    "prices": {},           # link id (as text) -> price text; otherwise "<id>.99 EUR"
    "products": {},
    "my_qb_data_result": 1,
}

PRODUCT_FIELDS = (
    "ProductId", "Description", "ShortDescription", "IsUpdateAvailable", "LastVersion",
    "LastMinorUpdateVersion", "InstalledVersion", "ChangeLog", "Requirements", "CompanyName",
    "CompanyHomepage", "CompanyEMail", "CompanyPhone", "Category", "ParentCategory", "License",
    "InfoInfos", "DownloadInfos", "BuyInfos", "MessageInfos", "IsSystem", "AverageRating",
    "SecurityLevel", "VersionPatterns",
)
ARRAY_ITEMS = {
    "Requirements": "string", "InfoInfos": "InfoInfos", "DownloadInfos": "DownloadInfos",
    "BuyInfos": "BuyInfosV4", "MessageInfos": "MessageInfos", "VersionPatterns": "Pattern",
}
RECORD_FIELDS = {
    "InfoInfos": ("Url", "DisplayUrl", "Size", "Type", "CultureName", "DisplayName"),
    "DownloadInfos": ("Url", "DisplayUrl", "Size", "Type", "CultureName", "DisplayName"),
    "BuyInfosV4": ("Url", "DisplayUrl", "ImageUrl", "Price", "CultureName", "DisplayName", "LinkId"),
    "MessageInfos": ("Url", "ExternUrl", "Title", "Date", "Type", "Id", "CultureName"),
    "Pattern": ("Id", "Attribute", "Path", "File"),
}


def text_of(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    return escape(str(value))


def record_xml(tag, fields, values):
    parts = ["<%s>" % tag]
    for name in fields:
        if name in values and values[name] is not None:
            parts.append("<%s>%s</%s>" % (name, text_of(values[name]), name))
    parts.append("</%s>" % tag)
    return "".join(parts)


def array_xml(name, items):
    item = ARRAY_ITEMS[name]
    parts = ["<%s>" % name]
    for value in items:
        if item == "string":
            parts.append("<string>%s</string>" % text_of(value))
        elif value is None:
            parts.append('<%s xsi:nil="true"/>' % item)
        else:
            parts.append(record_xml(item, RECORD_FIELDS[item], value))
    parts.append("</%s>" % name)
    return "".join(parts)


def version_tuple(text):
    return tuple(int(x) for x in re.findall(r"\d+", text or ""))


def local(tag):
    return tag.rsplit("}", 1)[-1]


def child_text(element, name):
    for child in element:
        if local(child.tag) == name:
            return child.text or ""
    return None


def envelope(body):
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="%s" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            'xmlns:xsd="http://www.w3.org/2001/XMLSchema"><soap:Body>%s</soap:Body></soap:Envelope>'
            % (ENVELOPE_NS, body))


def fault_envelope(code, string, detail):
    detail_xml = "<detail>%s</detail>" % escape(detail) if detail is not None else ""
    return envelope("<soap:Fault><faultcode>%s</faultcode><faultstring>%s</faultstring>%s</soap:Fault>"
                    % (escape(code), escape(string), detail_xml))


class Catalogue:
    """Default answers of the seven operations, computed from the request."""

    def __init__(self):
        self.data = copy.deepcopy(DEFAULT_CATALOGUE)

    def merge(self, values):
        for key, value in values.items():
            if key == "products":
                self.data["products"].update(value)
            elif key == "prices":
                self.data["prices"].update({str(k): v for k, v in value.items()})
            else:
                self.data[key] = value

    def answer(self, operation, request):
        wrap = '<%sResponse xmlns="%s">%%s</%sResponse>' % (operation, SERVICE_NS, operation)
        if operation == "GetLastServerUpdate":
            return wrap % ("<GetLastServerUpdateResult>%s</GetLastServerUpdateResult>"
                           % escape(self.data["last_update"]))
        if operation == "GetMessagesV2":
            items = "".join(record_xml("MessageInfos", RECORD_FIELDS["MessageInfos"], m)
                            for m in self.data["messages"])
            return wrap % ("<GetMessagesV2Result>%s</GetMessagesV2Result>" % items)
        if operation == "GetPrices":
            ids = [e.text or "" for e in request.iter() if local(e.tag) == "int"]
            items = "".join("<string>%s</string>" % escape(self.data["prices"].get(i.strip(), "%s.99 EUR" % i.strip()))
                            for i in ids)
            return wrap % ("<GetPricesResult>%s</GetPricesResult>" % items)
        if operation in ("GetProductsInfosV4", "GetProductInfosAfterLookup"):
            infos = []
            for props in (e for e in request.iter() if local(e.tag) == "ProductPropertiesV3"):
                product = self.data["products"].get(child_text(props, "Name") or "")
                if product is None:
                    continue
                infos.append(self.product_xml(product, props))
            return wrap % ("<%sResult><LastServerUpdate>%s</LastServerUpdate><ProductInfos>%s</ProductInfos></%sResult>"
                           % (operation, escape(self.data["last_update"]), "".join(infos), operation))
        if operation == "RateProduct":
            return '<RateProductResponse xmlns="%s"/>' % SERVICE_NS
        if operation == "SendMyQBData":
            return wrap % ("<SendMyQBDataResult>%s</SendMyQBDataResult>" % self.data["my_qb_data_result"])
        return None

    @staticmethod
    def product_xml(product, props):
        values = dict(product)
        values.setdefault("ProductId", 0)
        values.setdefault("IsSystem", False)
        values.setdefault("AverageRating", 0)
        values.setdefault("SecurityLevel", 0)
        if "IsUpdateAvailable" not in values:
            installed = version_tuple(child_text(props, "Version"))
            values["IsUpdateAvailable"] = version_tuple(values.get("LastVersion")) > installed
        parts = ["<ProductInfosV4><RequestId>%s</RequestId>" % escape(child_text(props, "RequestId") or "0")]
        for name in PRODUCT_FIELDS:
            if name not in values or values[name] is None:
                continue
            if name in ARRAY_ITEMS:
                parts.append(array_xml(name, values[name]))
            else:
                parts.append("<%s>%s</%s>" % (name, text_of(values[name]), name))
        parts.append("</ProductInfosV4>")
        return "".join(parts)


class State:
    """What the control connection changes and the handlers read."""

    def __init__(self, log_dir):
        self.lock = threading.Lock()
        self.log_dir = log_dir
        self.count = 0
        self.connections = 0
        self.queues = {}
        self.gates = {}
        self.catalogue = Catalogue()
        self.files = {}

    def gate(self, name):
        with self.lock:
            return self.gates.setdefault(name, threading.Event())

    def release_all(self):
        with self.lock:
            for gate in self.gates.values():
                gate.set()

    def new_connection(self):
        with self.lock:
            self.connections += 1
            return self.connections

    def log_request(self, head, body, connection, resumed=False):
        with self.lock:
            self.count += 1
            number = self.count
        base = os.path.join(self.log_dir, "req-%04d" % number)
        # The body first: a reader that sees the .head file finds the rest complete.
        with open(base + ".body.tmp", "wb") as f:
            f.write(body)
        os.replace(base + ".body.tmp", base + ".body")
        with open(base + ".conn.tmp", "w", encoding="ascii") as f:
            f.write("%d%s" % (connection, " resumed" if resumed else ""))
        os.replace(base + ".conn.tmp", base + ".conn")
        with open(base + ".head.tmp", "wb") as f:
            f.write(head)
        os.replace(base + ".head.tmp", base + ".head")

    def download(self, path):
        with self.lock:
            return self.files.get(path)

    def next_answer(self, operation):
        with self.lock:
            for key in (operation, "*"):
                queue = self.queues.get(key)
                if queue:
                    answer = queue[0]
                    if not answer.get("repeat"):
                        queue.pop(0)
                    return answer
        return None

    def control(self, command):
        op = command.get("op")
        with self.lock:
            if op == "answers":
                self.queues.setdefault(command.get("action", "*"), []).extend(command.get("answers", []))
            elif op == "catalogue":
                self.catalogue.merge({k: v for k, v in command.items() if k != "op"})
            elif op == "files":
                for path, spec in command.get("files", {}).items():
                    self.files[path] = dict(spec)
            elif op == "release":
                self.gates.setdefault(str(command["gate"]), threading.Event()).set()
            elif op == "clear":
                self.queues.clear()
                for name in os.listdir(self.log_dir):
                    if name.startswith("req-"):
                        os.remove(os.path.join(self.log_dir, name))
                self.count = 0
            else:
                raise ValueError("unknown op %r" % op)


class HttpError(Exception):
    pass


class Stream:
    """A connection whose reader can give back bytes it read past a request."""

    def __init__(self, conn):
        self.conn = conn
        self.pending = b""

    def recv(self, size):
        if self.pending:
            data, self.pending = self.pending[:size], self.pending[size:]
            return data
        return self.conn.recv(size)

    def unread(self, data):
        self.pending = data + self.pending


def read_request(stream):
    """Reads one HTTP request; returns (raw head, request line, headers list, body)."""
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = stream.recv(4096)
        if not chunk:
            if head:
                raise HttpError("connection closed inside the request head")
            return None
        head += chunk
        if len(head) > MAX_HEAD:
            raise HttpError("request head too long")
    head, rest = head.split(b"\r\n\r\n", 1)
    head += b"\r\n\r\n"
    lines = head.decode("latin-1").split("\r\n")
    headers = []
    for line in lines[1:]:
        if line:
            name, _, value = line.partition(":")
            headers.append((name.strip(), value.strip()))
    lookup = {k.lower(): v for k, v in headers}
    body = rest
    if lookup.get("transfer-encoding", "").lower() == "chunked":
        body = read_chunked(stream, rest)
    else:
        length = int(lookup.get("content-length", "0") or 0)
        if length > MAX_BODY:
            raise HttpError("request body too long")
        while len(body) < length:
            chunk = stream.recv(65536)
            if not chunk:
                raise HttpError("connection closed inside the request body")
            body += chunk
        if len(body) > length and hasattr(stream, "unread"):
            stream.unread(body[length:])  # the start of the next request
        body = body[:length]
    return head, lines[0], headers, body


def read_chunked(stream, data):
    body = b""
    while True:
        while b"\r\n" not in data:
            chunk = stream.recv(4096)
            if not chunk:
                raise HttpError("connection closed inside a chunk")
            data += chunk
        size_line, data = data.split(b"\r\n", 1)
        size = int(size_line.split(b";")[0], 16)
        while len(data) < size + 2:
            chunk = stream.recv(65536)
            if not chunk:
                raise HttpError("connection closed inside a chunk")
            data += chunk
        if size == 0:
            return body
        body += data[:size]
        data = data[size + 2:]
        if len(body) > MAX_BODY:
            raise HttpError("request body too long")


def http_response(status, reason, body, content_type="text/xml; charset=utf-8", headers=None, keep_alive=False):
    if isinstance(body, str):
        body = body.encode("utf-8")
    lines = ["HTTP/1.1 %d %s" % (status, reason), "Content-Type: %s" % content_type,
             "Content-Length: %d" % len(body), "Connection: %s" % ("keep-alive" if keep_alive else "close")]
    for name, value in (headers or {}).items():
        lines.append("%s: %s" % (name, value))
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body


REASONS = {200: "OK", 400: "Bad Request", 404: "Not Found", 407: "Proxy Authentication Required",
           500: "Internal Server Error", 502: "Bad Gateway", 503: "Service Unavailable"}


class ServiceHandler(socketserver.BaseRequestHandler):
    def handle(self):
        server = self.server
        conn = self.request
        try:
            # Small writes (a TLS handshake's records) go out at once, not
            # after the peer's delayed acknowledgement.
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            if server.tls_context is not None:
                try:
                    conn = server.tls_context.wrap_socket(conn, server_side=True)
                except (ssl.SSLError, OSError) as error:
                    server.note("tls handshake failed: %s" % error)
                    return
            connection = server.state.new_connection()
            stream = Stream(conn)
            while True:
                request = read_request(stream)
                if request is None:
                    return
                head, request_line, headers, body = request
                server.state.log_request(head, body, connection, getattr(conn, "session_reused", False))
                method = request_line.split(" ", 1)[0]
                if server.role == "proxy":
                    self.proxy(conn, request_line, headers, body)
                    return
                if method in ("GET", "HEAD"):
                    self.serve_file(conn, request_line, method == "HEAD")
                    return
                lookup = {k.lower(): v for k, v in headers}
                keep_alive = (server.keep_alive and request_line.endswith("HTTP/1.1")
                              and lookup.get("connection", "").lower() != "close")
                if not self.serve(conn, headers, body, keep_alive):
                    return
        except (HttpError, OSError, ValueError) as error:
            server.note("request failed: %s" % error)
        finally:
            try:
                conn.close()
            except OSError:
                pass

    def serve(self, conn, headers, body, keep_alive):
        """Answers one SOAP request; true when the connection stays open."""
        lookup = {k.lower(): v for k, v in headers}
        action = lookup.get("soapaction", "").strip('"')
        operation = action.rsplit("/", 1)[-1]
        request = None
        try:
            document = ET.fromstring(body)
            payload = next((e for e in document.iter() if local(e.tag) == "Body"), None)
            if payload is not None:
                # An empty body (a null request) answers like an empty request element.
                request = payload[0] if len(payload) else ET.Element(operation)
                if not operation:
                    operation = local(request.tag)
        except ET.ParseError:
            request = None
        answer = self.server.state.next_answer(operation)
        if answer is None:
            if request is None:
                answer = {"fault": {"code": "soap:Client", "string": "The request is no SOAP envelope."}}
            else:
                xml = self.server.state.catalogue.answer(operation, request)
                answer = {"body": xml} if xml is not None else \
                    {"fault": {"code": "soap:Client", "string": "Unknown operation %s." % operation}}
        if answer.get("hold"):
            self.server.state.gate(str(answer["hold"])).wait(120)
        keep_alive = keep_alive and not answer.get("drop") and "raw" not in answer
        self.send_answer(conn, answer, keep_alive)
        return keep_alive

    def serve_file(self, conn, request_line, head_only):
        path = (request_line.split(" ") + ["", ""])[1].split("?", 1)[0]
        spec = self.server.state.download(path)
        if spec is None or spec.get("status", 200) != 200:
            status = 404 if spec is None else int(spec["status"])
            conn.sendall(http_response(status, REASONS.get(status, "Status"), "no such file", "text/plain"))
            return
        content = spec.get("content", "").encode("utf-8")
        head = http_response(200, "OK", content, "application/octet-stream")
        head = head[:len(head) - len(content)]
        if head_only:
            conn.sendall(head)
            return
        if not spec.get("hold"):
            conn.sendall(head + content)
            return
        half = len(content) // 2
        conn.sendall(head + content[:half])
        # Held in transfer until the test releases the gate (or the instance stops).
        self.server.state.gate(str(spec["hold"])).wait(120)
        conn.sendall(content[half:])

    @staticmethod
    def send_answer(conn, answer, keep_alive=False):
        if answer.get("delay"):
            time.sleep(float(answer["delay"]))
        if answer.get("drop"):
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        if "raw" in answer:
            conn.sendall(answer["raw"].encode("utf-8"))
            return
        status = answer.get("status")
        if "fault" in answer:
            fault = answer["fault"]
            content = fault_envelope(fault.get("code", "soap:Server"), fault.get("string", ""), fault.get("detail"))
            status = status or 500
        elif "envelope" in answer:
            content = answer["envelope"]
        elif "body" in answer:
            content = envelope(answer["body"])
        else:
            content = ""
        status = status or 200
        reason = answer.get("reason", REASONS.get(status, "Status"))
        conn.sendall(http_response(status, reason, content, headers=answer.get("headers"), keep_alive=keep_alive))

    def proxy(self, conn, request_line, headers, body):
        server = self.server
        lookup = {k.lower(): v for k, v in headers}
        if server.proxy_credentials is not None:
            expected = "Basic " + base64.b64encode(server.proxy_credentials.encode("utf-8")).decode("ascii")
            if lookup.get("proxy-authorization") != expected:
                conn.sendall(http_response(407, REASONS[407], "", "text/plain",
                                           {"Proxy-Authenticate": 'Basic realm="qlb-test"'}))
                return
        method, target, version = (request_line.split(" ") + ["", ""])[:3]
        if method == "CONNECT":
            host, _, port = target.rpartition(":")
            upstream = self.open_upstream(conn, host, port)
            if upstream is None:
                return
            conn.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            relay(conn, upstream)
            return
        match = re.match(r"http://([^/:]+)(?::(\d+))?(/.*)?$", target)
        if not match:
            conn.sendall(http_response(400, REASONS[400], "", "text/plain"))
            return
        upstream = self.open_upstream(conn, match.group(1), match.group(2) or "80")
        if upstream is None:
            return
        lines = ["%s %s %s" % (method, match.group(3) or "/", version)]
        for name, value in headers:
            if name.lower() not in ("proxy-authorization", "proxy-connection"):
                lines.append("%s: %s" % (name, value))
        upstream.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body)
        relay(conn, upstream)

    @staticmethod
    def open_upstream(conn, host, port):
        # A test proxy reaches the loopback only.
        if host not in ("127.0.0.1", "localhost"):
            conn.sendall(http_response(502, REASONS[502], "only 127.0.0.1", "text/plain"))
            return None
        try:
            return socket.create_connection(("127.0.0.1", int(port)), timeout=30)
        except (OSError, ValueError):
            conn.sendall(http_response(502, REASONS[502], "upstream unreachable", "text/plain"))
            return None


def relay(a, b):
    """Copies bytes both ways until either side closes."""
    try:
        sockets = [a, b]
        while True:
            readable, _, _ = select.select(sockets, [], [], 60)
            if not readable:
                return
            for s in readable:
                data = s.recv(65536)
                if not data:
                    return
                (b if s is a else a).sendall(data)
    finally:
        b.close()


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def __init__(self, args, state):
        super().__init__(("127.0.0.1", 0), ServiceHandler)
        self.role = args.role
        self.state = state
        self.keep_alive = args.keep_alive
        self.notes_path = os.path.join(args.log_dir, "server-notes.log")
        self.notes_lock = threading.Lock()
        self.proxy_credentials = None
        if args.proxy_user is not None:
            self.proxy_credentials = "%s:%s" % (args.proxy_user, args.proxy_password or "")
        self.tls_context = None
        if args.tls_cert:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(args.tls_cert, args.tls_key)
            if args.client_ca:
                context.load_verify_locations(args.client_ca)
                context.verify_mode = ssl.CERT_REQUIRED if args.client_cert == "required" else ssl.CERT_OPTIONAL
            if args.tls_max == "1.1":
                # Only the old versions, which clients must refuse: the system's
                # default would not even offer them.
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore", DeprecationWarning)
                    context.set_ciphers("DEFAULT:@SECLEVEL=0")
                    context.minimum_version = ssl.TLSVersion.TLSv1
                    context.maximum_version = ssl.TLSVersion.TLSv1_1
            self.tls_context = context

    def note(self, text):
        with self.notes_lock, open(self.notes_path, "a", encoding="utf-8") as f:
            f.write(text + "\n")


def demo_catalogue(path):
    """Catalogue keys for the demo file's programs, keyed by their display names."""
    with open(path, encoding="utf-8") as f:
        demo = json.load(f)
    messages = {m["Id"]: m for m in demo.get("messages", [])}
    products = {}
    for program in demo.get("programs", []):
        service = program.get("service")
        if service is None:
            continue
        product = dict(service)
        home = program.get("URLInfoAbout")
        product.setdefault("CompanyName", program.get("Publisher"))
        if home:
            product.setdefault("CompanyHomepage", home)
            product.setdefault("InfoInfos", [{"Url": home, "DisplayUrl": home, "Type": "home",
                                              "CultureName": "en", "DisplayName": "Home page"}])
            product.setdefault("DownloadInfos", [{"Url": home + "download", "DisplayUrl": home + "download",
                                                  "Type": "setup", "CultureName": "en", "DisplayName": "Download"}])
            if product.get("License") == "Commercial":
                product.setdefault("BuyInfos", [{"Url": home + "buy", "DisplayUrl": home + "buy",
                                                 "Price": 0, "CultureName": "en", "DisplayName": "Buy",
                                                 "LinkId": product.get("ProductId", 0) * 10}])
        product["MessageInfos"] = [messages[i] for i in service.get("MessageInfos", []) if i in messages]
        products[program["DisplayName"]] = product
    return {"last_update": demo.get("last_update", DEFAULT_CATALOGUE["last_update"]),
            "messages": list(messages.values()), "products": products}


def serve_until_ended():
    ended = threading.Event()
    for number in (signal.SIGTERM, signal.SIGINT):
        signal.signal(number, lambda *_: ended.set())
    while not ended.wait(0.5):
        pass


def serve_control(control, server, state, attach_timeout):
    control.settimeout(attach_timeout)
    try:
        conn, _ = control.accept()
    except OSError:
        return
    control.close()
    conn.settimeout(None)
    buffer = b""
    with conn:
        while True:
            data = conn.recv(65536)
            if not data:
                return  # the test went away
            buffer += data
            while b"\n" in buffer:
                line, buffer = buffer.split(b"\n", 1)
                if not line.strip():
                    continue
                try:
                    command = json.loads(line.decode("utf-8"))
                    if command.get("op") == "stop":
                        state.release_all()
                        server.shutdown()
                        server.server_close()
                        conn.sendall(b"ok\n")
                        return
                    state.control(command)
                    conn.sendall(b"ok\n")
                except (ValueError, KeyError, TypeError, AttributeError) as error:
                    conn.sendall(("error %s\n" % error).encode("utf-8"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--role", choices=("service", "proxy"), default="service")
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log-dir", required=True)
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    parser.add_argument("--client-ca", help="CA file that client certificates must chain to")
    parser.add_argument("--client-cert", choices=("required", "optional"), default="required")
    parser.add_argument("--tls-max", choices=("1.1", "1.3"), default="1.3",
                        help="the newest TLS version offered (1.1: only TLS 1.0 and 1.1)")
    parser.add_argument("--proxy-user")
    parser.add_argument("--proxy-password")
    parser.add_argument("--keep-alive", action="store_true",
                        help="keep HTTP/1.1 connections open for further requests")
    parser.add_argument("--attach-timeout", type=float, default=60.0)
    parser.add_argument("--demo", metavar="FILE", help="serve this demo file's catalogue until ended")
    args = parser.parse_args()

    os.makedirs(args.log_dir, exist_ok=True)
    state = State(args.log_dir)
    if args.demo:
        state.catalogue.merge(demo_catalogue(args.demo))
    server = Server(args, state)
    control = None
    if not args.demo:
        control = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        control.bind(("127.0.0.1", 0))
        control.listen(1)
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True)
    thread.start()

    temp = args.port_file + ".tmp"
    with open(temp, "w", encoding="ascii") as f:
        f.write("%d %d\n" % (server.server_address[1], control.getsockname()[1] if control else 0))
    os.replace(temp, args.port_file)

    if control is None:
        serve_until_ended()
    else:
        serve_control(control, server, state, args.attach_timeout)
    state.release_all()
    server.shutdown()
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
