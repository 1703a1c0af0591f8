#!/bin/sh
# Makes the signed programs of the update-package tests into <folder>:
#   signed.exe        <program> signed by "Quellbrook Test Signer" of a test CA
#   thumbprint.txt    SHA-1 thumbprint of that signer's certificate (hex)
#   tampered.exe      signed.exe with one byte of its DOS stub changed afterwards
#   unknownca.exe     <program> signed by "Unknown Signer" of another test CA
#   unsigned.exe      <program> as it is
# Usage: make_signed_fixtures.sh <folder> <program> <osslsigncode>
set -eu
out=$1
program=$2
osslsigncode=$3
work="$out.work"
rm -rf "$work"
mkdir -p "$work" "$out"
cd "$work"

ca() {  # ca <name> <cn>
  openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 -subj "/O=Quellbrook Tests/CN=$2" \
    -keyout "$1.key" -out "$1.pem" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
}

signer() {  # signer <ca> <name> <cn>
  openssl req -newkey rsa:2048 -nodes -sha256 -subj "/O=Quellbrook Tests/CN=$3" -keyout "$2.key" -out "$2.csr" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$2.ext"
  openssl x509 -req -in "$2.csr" -CA "$1.pem" -CAkey "$1.key" -CAcreateserial -days 3650 -sha256 \
    -extfile "$2.ext" -out "$2.pem" 2>/dev/null
}

sign() {  # sign <signer> <output>
  "$osslsigncode" sign -certs "$1.pem" -key "$1.key" -h sha256 -n "Quellbrook test package" \
    -in "$program" -out "$2" >/dev/null
}

ca ca "Quellbrook Code Signing Test CA"
signer ca signer "Quellbrook Test Signer"
ca otherca "Unknown Code Signing CA"
signer otherca othersigner "Unknown Signer"

sign signer signed.exe
sign othersigner unknownca.exe
cp signed.exe tampered.exe
# Offset 78 is the "T" of the DOS stub's text, covered by the signature's hash.
printf 'X' | dd of=tampered.exe bs=1 seek=78 conv=notrunc 2>/dev/null
openssl x509 -in signer.pem -noout -fingerprint -sha1 | sed 's/^.*=//; s/://g' >thumbprint.txt

cp signed.exe thumbprint.txt tampered.exe unknownca.exe "$out/"
cp "$program" "$out/unsigned.exe"
cd ..
rm -rf "$work"
