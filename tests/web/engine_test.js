// The browser journeys (journeys/*.js) in one engine: VX_ENGINE names it
// (chromium, firefox or webkit; engines/index.js). A journey file holds a
// list of { name, session, needs, run }: session marks the whole session,
// which is all that VX_DEPTH=session runs; needs names what the engine's
// driver must be able to do (its `can`), and the journey is skipped, saying
// so, in an engine whose driver cannot. A new file there is a new journey
// in every engine.
// Environment: as page_helpers.js, and VX_DEPTH (session or full, the
// default) or, for one engine, VX_DEPTH_CHROMIUM, VX_DEPTH_FIREFOX or
// VX_DEPTH_WEBKIT.
"use strict";
const test = require("node:test");
const fs = require("fs");
const path = require("path");
const { theEngine, closeEngine } = require("./page_helpers.js");

const engine = theEngine();
const depthVariable = `VX_DEPTH_${engine.name.toUpperCase()}`;
const depth = process.env[depthVariable] || process.env.VX_DEPTH || "full";
if (!["session", "full"].includes(depth)) throw new Error(`the depth is ${depth}: session or full`);
const dir = path.join(__dirname, "journeys");

test.after(closeEngine);

for (const file of fs.readdirSync(dir).filter((f) => f.endsWith(".js")).sort()) {
  for (const journey of require(path.join(dir, file))) {
    const lacks = (journey.needs || []).filter((what) => !engine.can[what]);
    let skip = false;
    if (depth === "session" && !journey.session) {
      skip = `not in a session-deep run (${depthVariable}=full runs it)`;
    } else if (lacks.length) {
      skip = `${engine.name}'s driver cannot give: ${lacks.join(", ")}`;
    }
    test(`${engine.name}: ${journey.name}`, { skip }, (t) => journey.run(t));
  }
}
