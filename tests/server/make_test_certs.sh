#!/bin/sh
# Makes the certificates of the TLS tests into <folder> (once per build tree):
#   ca.pem                     the test CA
#   server.pem/.key            server certificate for localhost and 127.0.0.1
#   wronghost.pem/.key         a server certificate of the test CA for another host only
#   unknownca-server.pem/.key  a server certificate for 127.0.0.1 from an unknown CA
#   client.pem                 client certificate, its key encrypted with <password>,
#                              and the test CA: one file, like the program's certificate file
#   client-unknownca.pem       the same from the unknown CA (the server refuses it)
#   password.txt               the key password
# Usage: make_test_certs.sh <folder> [password]
set -eu
out=$1
password=${2:-Kestrel-Lantern-27}
work="$out.work"
rm -rf "$work"
mkdir -p "$work" "$out"
cd "$work"

subj() { printf '/O=Quellbrook Tests/CN=%s' "$1"; }

ca() {  # ca <name>
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 -subj "$(subj "$1 Test CA")" \
    -keyout "$1.key" -out "$1.pem" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
}

leaf() {  # leaf <ca> <name> <cn> <extensions>
  openssl req -newkey rsa:2048 -nodes -sha256 -subj "$(subj "$3")" -keyout "$2.key" -out "$2.csr" 2>/dev/null
  printf '%s\n' "$4" >"$2.ext"
  openssl x509 -req -in "$2.csr" -CA "$1.pem" -CAkey "$1.key" -CAcreateserial -days 3650 -sha256 \
    -extfile "$2.ext" -out "$2.pem" 2>/dev/null
}

server_ext='basicConstraints=CA:FALSE
keyUsage=digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth'
client_ext='basicConstraints=CA:FALSE
keyUsage=digitalSignature,keyEncipherment
extendedKeyUsage=clientAuth'

ca ca
ca otherca
leaf ca server localhost "$server_ext
subjectAltName=DNS:localhost,IP:127.0.0.1"
leaf ca wronghost wrong.invalid "$server_ext
subjectAltName=DNS:wrong.invalid"
leaf otherca unknownca-server localhost "$server_ext
subjectAltName=DNS:localhost,IP:127.0.0.1"
leaf ca client "Quellbrook Client" "$client_ext"
leaf otherca client-unknownca "Quellbrook Client" "$client_ext"

bundle() {  # bundle <leaf> <ca> <out>: certificate, encrypted key, trusted CA in one PEM
  openssl pkey -in "$1.key" -aes256 -passout "pass:$password" -out "$1.enc.key"
  cat "$1.pem" "$1.enc.key" ca.pem >"$3"
}
bundle client ca client.pem.bundle
bundle client-unknownca ca client-unknownca.pem.bundle

cp ca.pem "$out/ca.pem"
for name in server wronghost unknownca-server; do
  cp "$name.pem" "$out/$name.pem"
  cp "$name.key" "$out/$name.key"
done
cp client.pem.bundle "$out/client.pem"
cp client-unknownca.pem.bundle "$out/client-unknownca.pem"
printf '%s' "$password" >"$out/password.txt"
cd / && rm -rf "$work"
touch "$out/.complete"
