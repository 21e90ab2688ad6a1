// The page as a screen reader gets it, through the engine's accessibility
// tree (where its driver gives it: Chromium's): the screen takes the focus
// and has a name; the field being asked for, the answer and the four-values
// message reach the live region; the box lines and dot leaders are never
// read out.
"use strict";
const assert = require("node:assert");
const { DESKTOP, pageState, waitIdle, withPage } = require("../page_helpers.js");

// Every node of the tree, flattened.
function nodes(tree, out = []) {
  if (!tree) return out;
  out.push(tree);
  for (const child of tree.children || []) nodes(child, out);
  return out;
}
// The words of a node and all below it.
function words(node) {
  return nodes(node).filter((n) => n.role === "StaticText").map((n) => n.name).join(" ");
}

module.exports = [
  {
    name: "the live region says what is asked and answered; no box lines or leaders are read",
    needs: ["accessibilityTree"],
    async run() {
      const cases = [
        ["the first field", "", "PLEASE ENTER AXLE RATIO : 0"],
        ["the next field", "3.23\r", "R.P.M. : 0"],
        ["the answer", "3.23\r2500\r0\r29\r\r", "SPEED IS 66.8 M.P.H."],
        ["the four-values message", "\r\r\r\r\r", "YOU MUST ENTER 4 OF THE VALUES"],
      ];
      for (const [what, keys, said] of cases) {
        await withPage(DESKTOP, async (page) => {
          if (keys) await page.type(keys);
          await waitIdle(page);
          const all = nodes(await page.accessibilityTree());
          const live = all.find((n) => n.role === "status" && n.live === "polite") ||
                       all.find((n) => n.role === "status");
          assert.ok(live, `${what}: a live region`);
          assert.ok(words(live).includes(said),
                    `${what}: the live region says "${words(live)}"\n${await pageState(page)}`);
          const read = all.flatMap((n) => [n.name, n.description, n.value])
            .filter((s) => typeof s === "string");
          const frame = read.filter((s) => /[\u2500-\u259f]|\.\.\./.test(s));
          assert.deepStrictEqual(frame, [], `${what}: box lines or dot leaders in the tree`);
          const screen = all.find((n) => n.role === "application");
          assert.ok(screen && screen.name === "Veltranox calculator" && screen.focused,
                    `${what}: the screen named and focused`);
        });
      }
    },
  },
];
