# sources of src/platform/headless
