# sources of src/services
