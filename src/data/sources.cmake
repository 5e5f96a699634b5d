# sources of src/data
