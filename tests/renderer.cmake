# Renderer against libvterm, and the end-to-end pty harness.
