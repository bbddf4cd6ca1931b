// The generic page's data files (program.html) for a program's own reads: each
// file the page fetched is written into the in-memory file system under its
// name before the program starts, so that fopen and std::ifstream find it as
// the library's file service does. A program that opens no file has no file
// system, and nothing is written.
Module.preRun.push(function () {
  if (typeof FS === 'undefined' || !FS.writeFile) return;
  var fetches = Module.tubeFetches || {};
  Object.keys(fetches).forEach(function (name) {
    var id = 'file system ' + name;
    addRunDependency(id);
    fetches[name].then(function (bytes) {
      FS.writeFile('/' + name, new Uint8Array(bytes));
    }).catch(function () {
      // pre.js reports the file as missing.
    }).finally(function () {
      removeRunDependency(id);
    });
  });
});
