// Linked after the program's JavaScript (emscripten's --post-js), before the
// WebAssembly is instantiated: keeps the stack pointer right when a C++
// exception (a transfer of control) follows a wait for a key.
//
// emscripten catches C++ exceptions in JavaScript wrappers ("invoke_..."):
// each notes the stack pointer on entry and puts it back when an exception
// comes through. A wait unwinds the whole call chain to the browser and
// later rebuilds it (Asyncify); while it is rebuilt, the wrappers are entered
// again and note the stack pointer as it stood at the wait, below the frames
// of every function in the chain, not as it stood when they were first
// entered. An exception after the wait then left those frames' bytes taken
// for good: 272 bytes for each F1 or F5, until the stack ran out. Here each
// wrapper keeps the pointer of its first entry through the unwinding and the
// rebuilding, and puts that one back.
(function () {
  "use strict";
  // Pointers of the wrappers unwound by the current wait, innermost first;
  // the chain is rebuilt from the outermost, so the last one is taken first.
  const unwound = [];
  function keepStack(invoke) {
    return function () {
      const rewinding = Asyncify.state === Asyncify.State.Rewinding && unwound.length > 0;
      const sp = rewinding ? unwound.pop() : stackSave();
      const result = invoke.apply(null, arguments);
      if (Asyncify.state === Asyncify.State.Unwinding) {
        unwound.push(sp);
      } else {
        stackRestore(sp);
      }
      return result;
    };
  }
  let wrapped = 0;
  for (const name of Object.keys(asmLibraryArg)) {
    const f = asmLibraryArg[name];
    if (typeof f === "function" && f.name.startsWith("invoke_")) {
      asmLibraryArg[name] = keepStack(f);
      ++wrapped;
    }
  }
  // The program's transfers are exceptions, so there are always wrappers:
  // none found means this emscripten builds them otherwise, and the fix
  // above must be looked at again.
  if (wrapped === 0) throw new Error("veltranox: no exception wrappers to keep the stack in");
})();
