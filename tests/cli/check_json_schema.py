"""Every song export follows docs/song-json.schema.json with "format" as its
first key, and the schema and import agree on songs to refuse.

The JSON examples of the documents given after the schema follow it and import too.

usage: /usr/bin/python3 check_json_schema.py STOCHORD_CLI CORPUS_DIR SCHEMA [DOCUMENT.md...]
(Debian's python3-jsonschema lives with /usr/bin/python3.)
"""
import copy
import json
import pathlib
import re
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed; skipping")
    sys.exit(77)

cli, corpus, schema_path = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
documents = sys.argv[4:]
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
failures = []

exports = {}
for song in sorted(corpus.glob("*.skd")):
    run = subprocess.run([cli, "export", str(song)], capture_output=True, check=False)
    if run.returncode != 0:
        failures.append(f"{song.name}: export failed: {run.stderr.decode()}")
        continue
    pairs = json.loads(run.stdout, object_pairs_hook=lambda items: items)
    if not pairs or pairs[0] != ("format", 1):
        failures.append(f"{song.name}: the first key is {pairs[0] if pairs else None}, not format 1")
    document = json.loads(run.stdout)
    for error in validator.iter_errors(document):
        failures.append(f"{song.name}: {error.json_path}: {error.message}")
    exports[song.name] = document

base = exports["conditional-two-tracks.skd"]


def changed(change):
    document = copy.deepcopy(base)
    change(document)
    return document


# Songs both must refuse, and two both must take.
refused = {
    "a newer format": changed(lambda d: d.update(format=2)),
    "a tempo too large": changed(lambda d: d["tracks"][1].update(tempo=70000)),
    "a negative volume": changed(lambda d: d["tracks"][0].update(volume=-1)),
    "an unknown field": changed(lambda d: d["tracks"][0].update(octav=2)),
    "a missing field": changed(lambda d: d["tracks"][0].pop("channel")),
    "an unknown mode": changed(lambda d: d.update(mode="chance")),
    "a note entry from 254": changed(lambda d: d["tracks"][0]["noteTable"][0].update({"from": 254})),
    "a rhythm entry from 252": changed(lambda d: d["tracks"][0]["rhythmTable"][0].update({"from": 252})),
    "a description of 51 bytes": changed(lambda d: d["tracks"][0].update(description="b" * 51)),
}
taken = {
    "no format key": changed(lambda d: d.pop("format")),
    "a description of 50 bytes": changed(lambda d: d["tracks"][0].update(description="b" * 50)),
}
with tempfile.TemporaryDirectory() as work:
    for name, document in list(refused.items()) + list(taken.items()):
        should_take = name in taken
        schema_takes = validator.is_valid(document)
        run = subprocess.run([cli, "import", "-", "-o", f"{work}/out.skd"], input=json.dumps(document).encode(),
                             capture_output=True, check=False)
        import_takes = run.returncode == 0
        if schema_takes != should_take or import_takes != should_take:
            failures.append(f"{name}: schema takes it: {schema_takes}, import takes it: {import_takes} "
                            f"({run.stderr.decode().strip()})")

    for document_path in documents:
        examples = re.findall(r"```json\n(.*?)```", pathlib.Path(document_path).read_text(encoding="utf-8"), re.S)
        if not examples:
            failures.append(f"{document_path}: no JSON example found")
        for example in examples:
            for error in validator.iter_errors(json.loads(example)):
                failures.append(f"{document_path}: {error.json_path}: {error.message}")
            run = subprocess.run([cli, "import", "-", "-o", f"{work}/example.skd"], input=example.encode(),
                                 capture_output=True, check=False)
            if run.returncode != 0:
                failures.append(f"{document_path}: the example does not import: {run.stderr.decode().strip()}")

for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
