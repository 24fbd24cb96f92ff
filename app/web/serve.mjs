// A static file server for the browser build's site folder.
//
//   node app/web/serve.mjs SITE [PORT] [ADDRESS]
//
// Serves SITE on ADDRESS (default 127.0.0.1, loopback only) and PORT
// (default 8080; 0 picks a free one), with the types browsers insist on for
// WebAssembly, and gzip for clients that take it. Imported by the browser
// tests as well (serve()), which may add answers of their own: `answers`
// maps a path ("/good.json") to { status, body, delay (ms before the
// answer), gzip (the body is sent gzip-compressed, Content-Encoding: gzip,
// whatever the client asked) }, otherwise sent as they are; `requests`
// counts the requests for it, and `dropped` those whose client went away
// before the answer.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { gzipSync } from "node:zlib";
import path from "node:path";
import { fileURLToPath } from "node:url";

const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
                ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
                ".json": "application/json" };

export function serve(root, port = 0, address = "127.0.0.1", answers = {}) {
  const base = path.resolve(root);
  const zipped = new Map();  // file -> gzip body, made once
  const server = createServer(async (req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const answer = Object.hasOwn(answers, rel) ? answers[rel] : null;
    if (answer) {
      answer.requests = (answer.requests ?? 0) + 1;
      if (!answer.sent) {
        const raw = Buffer.from(answer.body ?? "");
        answer.sent = answer.gzip ? gzipSync(raw, { level: 9 }) : raw;  // made once
      }
      const body = answer.sent;
      const headers = { "Content-Type": "application/json", "Cache-Control": "no-cache",
                        "Content-Length": body.length };
      if (answer.gzip) headers["Content-Encoding"] = "gzip";
      let sent = false;
      res.on("close", () => { if (!sent) answer.dropped = (answer.dropped ?? 0) + 1; });
      const send = () => {
        if (res.destroyed) return;
        sent = true;
        res.writeHead(answer.status ?? 200, headers);
        res.end(req.method === "HEAD" ? undefined : body);
      };
      if (answer.delay) setTimeout(send, answer.delay); else send();
      return;
    }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(base, "." + rel);
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                      "Cache-Control": "no-cache", "X-Content-Type-Options": "nosniff" };
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      if (!zipped.has(file)) zipped.set(file, gzipSync(body, { level: 6 }));
      body = zipped.get(file);
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, address, () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [site, port = "8080", address = "127.0.0.1"] = process.argv.slice(2);
  if (!site) {
    console.error("usage: serve.mjs SITE [PORT] [ADDRESS]");
    process.exit(2);
  }
  const server = await serve(site, Number(port), address);
  const where = server.address();
  console.log(`Shut In is served at http://${where.address}:${where.port}/ (Ctrl+C stops)`);
}
